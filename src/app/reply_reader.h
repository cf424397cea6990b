// The window side of reading a module's configuration (Odczyt1): the module answers a read request
// with the bytes of one group; the operator is asked whether to load them into the controls, and then
// whether to delete the reply from the phone's storage. The core (module::applyReply) decides what
// each byte means; this side asks, writes the result into the widgets through the one binding and
// tells the operator about a reply that could not be loaded.
#pragma once

#include "configurator.h"
#include "window_view.h"

#include "phone/view.h"

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace app {

class ReplyReader {
public:
    // A pause during which window events go on being handled (the phone link's Delay).
    using Pause = std::function<void(int n)>;
    // Deletes a message from the phone's storage by its index (the phone link's Kasuj_sms).
    using Delete = std::function<void(const std::string& index)>;

    // The pause before the question: Delay(10000) waits 25 slices, about half a second, so that the
    // operator sees the window settle before the question comes.
    static constexpr int kPause = 10000;

    // `window` holds the page control PageControl1 with the configuration tabs.
    ReplyReader(QWidget* window, Configurator& configurator, WindowView& view, Pause pause, Delete erase);

    // Handles one configuration reply ("ODCZ1:", "ODCZ2:", "ODCN3:", "ODCD3:", or "OXXXX" when the
    // module could not read its data). `message` is the reply as it was read; it is deleted by its
    // own index, whatever message the phone link holds by then.
    void Odczyt1(const phone::ReceivedMessage& message);

private:
    void offerDeletion(const phone::ReceivedMessage& message);
    void showTab(const char* objectName);
    QString fieldNames(const std::vector<std::string>& controls) const;

    QWidget* window_;
    Configurator& configurator_;
    WindowView& view_;
    Pause pause_;
    Delete erase_;
    // Replies handled at once: one may arrive while another waits in its pause or question, and the
    // window stays disabled until the first of them has ended.
    int depth_ = 0;
};

} // namespace app
