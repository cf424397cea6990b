#include "reply_reader.h"

#include "texts.h"

#include "module/reply.h"
#include "widgets/page_control.h"

#include <QAbstractButton>
#include <QWidget>
#include <optional>
#include <string_view>

namespace app {

namespace {

// One group of the configuration as a reply carries it.
struct Group {
    const char* word;     // the reply word, as it stands in the message
    const char* tab;      // the configuration tab that shows it
    const char* caption;  // the loading question's caption
    const char* question; // the loading question
    const char* loaded;   // panel 0 once loaded, followed by the sender
    const char* name;     // "ustawień ..." in the operator's texts
};

constexpr Group kNumbers{"ODCZ2:",
                         "TabSheet2",
                         "Ustawienia numerów:",
                         "Załadować ustawienia numerów?",
                         "Załadowano numery z obiektu: ",
                         "numerów"};
constexpr Group kParameters{"ODCZ1:",
                            "TabSheet3",
                            "Ustawienia parametrów:",
                            "Załadować ustawienia parametrów?",
                            "Załadowano parametry z obiektu: ",
                            "parametrów"};
constexpr Group kGprsZizoR{"ODCN3:",
                           "TabSheet4",
                           "Ustawienia GPRS:",
                           "Załadować ustawienia GPRS?",
                           "Załadowano ust. GPRS z obiektu: ",
                           "GPRS"};
constexpr Group kGprsVaduD{"ODCD3:",
                           "TabSheet4",
                           "Ustawienia GPRS:",
                           "Załadować ustawienia GPRS?",
                           "Załadowano ust. GPRS z obiektu: ",
                           "GPRS"};

std::optional<Group> groupOf(module::ReplyHead head) {
    switch (head) {
    case module::ReplyHead::Parameters:
        return kParameters;
    case module::ReplyHead::Numbers:
        return kNumbers;
    case module::ReplyHead::GprsZizoR:
        return kGprsZizoR;
    case module::ReplyHead::GprsVaduD:
        return kGprsVaduD;
    case module::ReplyHead::ReadError:
    case module::ReplyHead::None:
        return std::nullopt;
    }
    return std::nullopt;
}

// The group whose reply word stands somewhere in a text that does not begin with it, taken in the
// order the messages are routed in.
std::optional<Group> groupNamedIn(std::string_view text) {
    for (const Group& g : {kParameters, kNumbers, kGprsZizoR, kGprsVaduD})
        if (text.find(g.word) != std::string_view::npos) return g;
    return std::nullopt;
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// "Nie załadowano ustawień parametrów z obiektu: +48...", or of an unknown group.
QString notLoadedHead(const std::optional<Group>& group, const QString& sender) {
    const QString what = group ? u8("ustawień ") + u8(group->name) : u8("ustawień");
    return u8("Nie załadowano ") + what + u8(" z obiektu: ") + sender;
}

} // namespace

ReplyReader::ReplyReader(QWidget* window, Configurator& configurator, WindowView& view, Pause pause,
                         Delete erase)
    : window_(window), configurator_(configurator), view_(view), pause_(std::move(pause)),
      erase_(std::move(erase)) {}

void ReplyReader::Odczyt1(const phone::ReceivedMessage& message) {
    view_.SetFormEnabled(false);
    ++depth_;
    struct Enable {
        ReplyReader& reader;
        ~Enable() {
            if (--reader.depth_ == 0) reader.view_.SetFormEnabled(true);
        }
    } enable{*this};

    const std::string text = message.text.toStdString();
    pause_(kPause);

    const module::ReplyHead head = module::replyHead(text);
    if (head == module::ReplyHead::ReadError) {
        // The routing empties panel 0 as soon as this returns: the box keeps the text readable.
        const QString error = QString::fromUtf8(module::kReadErrorText.data(),
                                                static_cast<qsizetype>(module::kReadErrorText.size()));
        view_.SetPanel(0, error);
        view_.ShowMessage(error);
        offerDeletion(message);
        return;
    }
    const std::optional<Group> group = head == module::ReplyHead::None ? groupNamedIn(text) : groupOf(head);
    if (head == module::ReplyHead::None) {
        QString reason = u8("Wiadomość nie jest odpowiedzią z ustawieniami modułu.");
        if (group)
            reason = u8("Wiadomość nie zaczyna się od słowa ") + u8(group->word) +
                     u8(", więc nie wiadomo, gdzie są dane.");
        view_.ShowMessage(notLoadedHead(group, message.sender) + u'\n' + reason);
        offerDeletion(message);
        return;
    }

    showTab(group->tab);
    // A reply that cannot be read (cut short, a character that is not a hex digit) is reported before
    // the operator is asked to load it; nothing of it reaches the controls.
    try {
        module::ModuleConfig probe = configurator_.read();
        module::applyReply(text, probe);
    } catch (const module::ReplyError& e) {
        view_.ShowMessage(notLoadedHead(group, message.sender) + u'\n' + QString::fromUtf8(e.what()));
        offerDeletion(message);
        return;
    }

    if (view_.AskYesNo(u8(group->caption), u8(group->question))) {
        // What the window shows now: another reply may have been loaded while the question was open.
        module::ModuleConfig config = configurator_.read();
        const module::ReplyResult result = module::applyReply(text, config);
        configurator_.write(config);
        // After the fields: a text field that changes shows its own command in panel 3.
        if (!result.versionText.empty()) view_.SetPanel(3, QString::fromStdString(result.versionText));
        view_.SetPanel(0, u8(group->loaded) + message.sender);
        if (!result.notLoaded.empty())
            view_.ShowMessage(u8("Nie załadowano pól ustawień ") + u8(group->name) + u8(" z obiektu: ") +
                              message.sender +
                              u8(", bo odpowiedź niesie wartości, których nie można w nich pokazać "
                                 "(pola zachowały poprzednie wartości):\n") +
                              fieldNames(result.notLoaded));
    }
    offerDeletion(message);
}

void ReplyReader::offerDeletion(const phone::ReceivedMessage& message) {
    if (view_.AskYesNo(u8(texts::kDeleteTitle), u8(texts::kDeleteQuestion)))
        erase_(message.index.toStdString());
}

void ReplyReader::showTab(const char* objectName) {
    if (auto* tab = window_->findChild<QWidget*>(QString::fromLatin1(objectName))) widgets::bringToFront(tab);
}

// One line per field: the text the operator reads beside it, and the control's name.
QString ReplyReader::fieldNames(const std::vector<std::string>& controls) const {
    QString lines;
    for (const std::string& name : controls) {
        const QWidget* control = configurator_.binding().control(name);
        QString shown = control->accessibleName();
        if (shown.isEmpty())
            if (const auto* button = qobject_cast<const QAbstractButton*>(control)) shown = button->text();
        shown = shown.trimmed();
        if (shown.endsWith(u':')) shown.chop(1);
        const QString id = QString::fromStdString(name);
        lines +=
            QStringLiteral("- ") + (shown.isEmpty() ? id : shown + QStringLiteral(" (") + id + u')') + u'\n';
    }
    lines.chop(1);
    return lines;
}

} // namespace app
