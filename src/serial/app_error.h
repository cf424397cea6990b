// The application-wide error handler: every error that escapes an event handler ends there.
// Qt cannot carry an exception through its event loop, so each place where the event loop calls
// into the program (serial events, timers, widget signals) catches and hands the error over here.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace serial {

using AppExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs the handler (the main window's AppException); an empty one restores the default, which
// writes the error to standard error. Returns the previous handler.
AppExceptionHandler SetAppExceptionHandler(AppExceptionHandler handler);

// Passes the error to the installed handler. A handler that itself throws is not re-entered.
void HandleAppException(std::exception_ptr error) noexcept;

// Runs `f`; an error that escapes it goes to HandleAppException.
template <class F> void Guarded(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        HandleAppException(std::current_exception());
    }
}

} // namespace serial
