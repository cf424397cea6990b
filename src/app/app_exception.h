// The application-wide error handler, AppException, and the error idiom that every part follows.
//
// Who throws what:
// - The core (pdu, module, files) throws its own error classes whose text is the operator's, in
//   Polish, naming the field, file or position concerned: pdu::EncodeError (a text or number that
//   cannot become an SMS), module::ValueError (a field with no encoding), module::ReplyError (a reply
//   that loads nothing), files::FileError (a file that cannot be read or written). Parsers return
//   data or throw; nothing below the windows prints or shows anything.
// - The serial component throws serial::EVaCommError with its own (English) texts and the device
//   path; a write that does not go whole is one of them. The phone link throws phone::LinkClosed
//   when the port was closed under a waiting operation (the cause has been reported already), and
//   the window throws phone::OperatorError when the operator's input cannot be used as it stands
//   (an incomplete object number).
//
// Who catches: nobody in between, unless it can do something better than report (the window's file
// operations show their own box with the path and keep going). Every place where the event loop
// calls into the program (a widget's signal, a timer, a serial event, the application's notify)
// runs through serial::Guarded with the handler below, handed to it by its owner; there is no
// handler installed from afar.
//
// What the operator sees: the error's text once, in a plain box; nothing for LinkClosed. The main
// window is enabled again in every case. When the line is at fault (a serial error, the port lost,
// an error nobody foresaw) the port is closed and the connection group returns to the disconnected
// state; an operator's error leaves the connection as it is.
#pragma once

#include <QString>
#include <exception>

namespace app {

// The text the operator is shown for `error`; empty for an error that has been reported already.
QString ErrorMessage(std::exception_ptr error);

} // namespace app
