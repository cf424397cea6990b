/*
 * Ties the main window's configuration controls to configuration files and to the module's
 * programming and read-request messages. The constructor connects buttons, menu actions, check
 * boxes and the RodzTest list by object name, and each handler runs through handle, which passes
 * any exception to onError_. switchVariant records the variant and shows or hides the GPRS page,
 * fields and buttons. It then points both file names at that variant's default file and loads it
 * without complaint if the file is absent. Zaladuj and Zapisz ask for a path before calling Odczyt
 * or Zapis. Programuj reads the window's values, builds one programming message from them and
 * sends it while the form is disabled.
 */
#include "configurator.h"
#include "menu.h"

#include "paths.h"
#include "texts.h"

#include "files/disk.h"
#include "files/record.h"
#include "module/reply.h"
#include "widgets/combobox.h"
#include "widgets/controls.h"
#include "widgets/hints.h"
#include "widgets/page_control.h"
#include "widgets/variants.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

namespace app {

namespace {

// Status-bar panel 2 for each variant.
QString variantPanelText(module::Variant v) {
    // Each variant gets its own fixed text with its own leading spaces. A value outside the three
    // cases gives an empty panel.
    switch (v) {
    case module::Variant::Trx1:
        return QStringLiteral("  TRX1");
    case module::Variant::ZizoR:
        return QStringLiteral(" ZIZO-R");
    case module::Variant::VaduD:
        return QStringLiteral(" VADU-D");
    }
    return {};
}

// These are the object names of the variant menu actions. An unmatched value falls back to the
// TRX1 action.
const char* variantAction(module::Variant v) {
    switch (v) {
    case module::Variant::Trx1:
        return "TRX1";
    case module::Variant::ZizoR:
        return "GPRSN1";
    case module::Variant::VaduD:
        return "GSMGPRS1";
    }
    return "TRX1";
}

// The file filter's entry for a variant: TRX1 1, VADU-D 2, ZIZO-R 3.
int filterIndex(module::Variant v) {
    // An unmatched value falls back to entry 1, the TRX1 filter.
    switch (v) {
    case module::Variant::Trx1:
        return 1;
    case module::Variant::VaduD:
        return 2;
    case module::Variant::ZizoR:
        return 3;
    }
    return 1;
}

// Panel 3 after a programming message.
const char* programmedText(module::Message m) {
    // An unmatched message leaves the panel empty.
    switch (m) {
    case module::Message::Zap1:
        return " Zapis parametrów";
    case module::Message::Zap2:
        return " Zapis numerów";
    case module::Message::Zan3:
        return " Zapis ust. ZIZO-R";
    case module::Message::Zad3:
        return " Zapis ust. VADU-D";
    }
    return "";
}

// The buttons that only GPRS modules understand.
constexpr const char* kGprsButtons[] = {"Button11", "Button2", "Button3", "Button12", "Button10"};

// Built from the view's pointer and length, so a view that is not null-terminated still converts
// exactly.
QString qText(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Three lines: the caller's heading, then the path decoded from the file-system encoding, then the
// reason decoded from the local 8-bit encoding.
QString fileError(const char* what, const files::FileError& e) {
    return QString::fromUtf8(what) + u'\n' + QFile::decodeName(e.path().c_str()) + u'\n' +
           QString::fromLocal8Bit(e.reason().c_str());
}

// The file library takes byte paths, so the name is encoded the way the file system expects.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

Configurator::Configurator(QWidget* window, WindowView& view, Send send, ErrorHandler onError)
    : QObject(window), window_(window), view_(view), binding_(window), send_(std::move(send)),
      onError_(std::move(onError)) {
    // A name that is missing, or that is not a button, is skipped without an error.
    const auto onClick = [this](const char* name, void (Configurator::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(binding_.names().find(QString::fromLatin1(name))))
            connect(button, &QAbstractButton::clicked, this,
                    [this, handler] { handle([&] { (this->*handler)(); }); });
    };
    onClick("Button31", &Configurator::Button31Click);
    onClick("Button7", &Configurator::Button7Click);
    onClick("Button9", &Configurator::Button9Click);
    onClick("Button34", &Configurator::Button34Click);
    onClick("Button6", &Configurator::Button6Click);
    onClick("Button8", &Configurator::Button8Click);

    // A menu action that cannot be found is skipped.
    const auto onTrigger = [this](const char* name, void (Configurator::*handler)()) {
        if (QAction* a = action(name))
            connect(a, &QAction::triggered, this, [this, handler] { handle([&] { (this->*handler)(); }); });
    };
    onTrigger("TRX1", &Configurator::TRX1Click);
    onTrigger("GPRSN1", &Configurator::GPRSN1Click);
    onTrigger("GSMGPRS1", &Configurator::GSMGPRS1Click);
    onTrigger("Za1", &Configurator::Zaladuj);
    onTrigger("Zapiszustawienia1", &Configurator::Zapisz);

    // A check box's rule runs whenever its state changes, by the operator, a file or a reply.
    const auto onToggle = [this](std::string_view name, void (Configurator::*handler)()) {
        // The toggled signal also fires on changes made by code, so the dependent enabling stays
        // right after a file load or a reply. CID and CIDgsm share one rule because CIDpot depends
        // on both.
        connect(qobject_cast<QAbstractButton*>(binding_.control(name)), &QAbstractButton::toggled, this,
                [this, handler] { handle([&] { (this->*handler)(); }); });
    };
    onToggle("CID", &Configurator::CIDClick);
    onToggle("CIDgsm", &Configurator::CIDClick);
    onToggle("CheckBox28", &Configurator::CheckBox28Click);

    // Only the operator's pick changes whether CheckBox3 can be used; a reply's does not.
    connect(qobject_cast<widgets::ComboBox*>(binding_.control("RodzTest")), &widgets::ComboBox::picked, this,
            [this] { handle([&] { updateCheckBox3(); }); });
}

// Nothing thrown by a handler reaches the event loop. With no onError_ set, the error is dropped.
template <class F> void Configurator::handle(F&& f) {
    try {
        f();
    } catch (...) {
        if (onError_) onError_(std::current_exception());
    }
}

QAction* Configurator::action(const char* name) const {
    return menuAction(window_, name);
}

void Configurator::switchVariant(module::Variant v) {
    variant_ = v;
    if (QAction* a = action(variantAction(v))) a->setChecked(true);

    const widgets::NameIndex& controls = binding_.names();
    // GroupBox17 is changed only for GPRS variants: VaduD shows and enables it, ZizoR hides and
    // disables it. For Trx1 it keeps whatever state it had.
    if (module::isGprs(v)) {
        if (QWidget* contactId = controls.find(QStringLiteral("GroupBox17"))) {
            contactId->setEnabled(v == module::Variant::VaduD);
            contactId->setVisible(v == module::Variant::VaduD);
        }
    }
    auto* pages = qobject_cast<QTabWidget*>(controls.find(QStringLiteral("PageControl1")));
    QWidget* gprs = controls.find(QStringLiteral("TabSheet4"));
    if (pages != nullptr && gprs != nullptr) {
        widgets::setPageShown(pages, gprs, module::isGprs(v));
    }
    widgets::showVariantFields(controls, v);
    for (const char* name : kGprsButtons)
        if (QWidget* button = controls.find(QString::fromLatin1(name))) button->setEnabled(module::isGprs(v));

    // Both names are reset to the variant's default file, and Odczyt(false) loads it. A missing
    // default file therefore shows no message.
    openFileName_ = saveFileName_ = configPath(files::defaultFileName(v));
    view_.SetPanel(2, variantPanelText(v));
    Odczyt(false);
}

// With no path the title stands alone. With "/x/a.gsm" it becomes the title followed by " -
// (a.gsm)".
void Configurator::setCaption(const QString& filePath) {
    QString caption = QString::fromUtf8(texts::kTitleText);
    if (!filePath.isEmpty()) caption += QStringLiteral(" - (") + QFileInfo(filePath).fileName() + u')';
    window_->window()->setWindowTitle(caption);
}

void Configurator::Zapisz() {
    const auto path = view_.AskFileName(FileDialog::Save, configDir(), QString::fromUtf8(texts::kFileFilter),
                                        filterIndex(variant()));
    // A cancelled dialog changes neither the file name nor the caption.
    if (!path) return;
    // The name and caption are set before writing, so they keep the chosen path even when the
    // write fails.
    saveFileName_ = *path;
    setCaption(saveFileName_);
    Zapis();
}

void Configurator::Zaladuj() {
    const auto path = view_.AskFileName(FileDialog::Open, configDir(), QString::fromUtf8(texts::kFileFilter),
                                        filterIndex(variant()));
    if (!path) return;
    openFileName_ = *path;
    setCaption(openFileName_);
    Odczyt();
}

bool Configurator::Zapis() {
    // DTR and RTS are looked up by object name, and a missing box counts as unchecked.
    const auto isChecked = [this](const char* name) {
        const auto* box = window_->findChild<QAbstractButton*>(QString::fromLatin1(name));
        return box != nullptr && box->isChecked();
    };
    const files::Record record = files::saveRecord(read(), variant(), isChecked("DTR"), isChecked("RTS"));
    try {
        // Bytes beyond the record belong to whoever put them there; they stay.
        files::ReplaceFile(localPath(saveFileName_), record);
    } catch (const files::FileError& e) {
        // Only a file error is caught here and answered with false. Any other exception leaves
        // Zapis and reaches handle.
        view_.ShowMessage(fileError(texts::kCannotSave, e));
        return false;
    }
    view_.ShowInformation(QString::fromUtf8(texts::kFileSaved));
    return true;
}

bool Configurator::Odczyt(bool reportMissing) {
    // The caption is reset first, so a failed load leaves the plain title.
    setCaption();
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        // Only the record counts, however long the file.
        bytes = files::ReadFile(localPath(openFileName_), files::kRecordSize);
        // ReadFile returns nothing for an absent file. That is reported only when reportMissing is
        // set; otherwise the function returns false quietly below.
        if (!bytes && reportMissing) throw files::FileError(localPath(openFileName_), "brak pliku");
    } catch (const files::FileError& e) {
        view_.ShowMessage(fileError(texts::kCannotLoad, e));
        return false;
    }
    if (!bytes) return false;

    // The record is loaded into a copy of the window's current configuration, and the copy is
    // written back whole.
    module::ModuleConfig config = read();
    const files::LoadResult result = files::loadRecord(*bytes, variant(), config);
    // A short file is warned about but still loaded.
    if (result.shortFile) view_.ShowMessage(qText(files::kShortFileWarning));
    setCaption(openFileName_);
    write(config);
    // The RodzTest rule is connected only to the operator's pick, not to values written by code,
    // so it is run here after the write.
    updateCheckBox3();
    return true;
}

void Configurator::updateCheckBox3() {
    // CheckBox3 is usable only for RodzTest entries 1 and 3. For example, entry 0 or 2 disables
    // it.
    const int kind = binding_.read().index("RodzTest");
    binding_.control("CheckBox3")->setEnabled(kind == 1 || kind == 3);
}

void Configurator::Programuj(module::Message kind) {
    // The Enable guard re-enables the form on every way out: the early return after a ValueError,
    // an exception from send_, or the normal end.
    view_.SetFormEnabled(false);
    view_.SetPanel(3, QStringLiteral(" "));
    struct Enable {
        WindowView& view;
        ~Enable() { view.SetFormEnabled(true); }
    } enable{view_};

    // A relay 2 that signals failures is shown, and sent, as open: the window shows it so first, and
    // what is sent is read from the window afterwards, once.
    if (auto* failureSignal = qobject_cast<QAbstractButton*>(binding_.control("CheckBox28"));
        failureSignal->isChecked())
        qobject_cast<QAbstractButton*>(binding_.control("RadioButton7"))->setChecked(true);
    // The configuration is read after RadioButton7 has been set, so the message carries the open
    // relay.
    module::ModuleConfig config = read();
    std::string text;
    try {
        text = module::programmingMessage(config, variant(), kind);
    } catch (const module::ValueError& e) {
        // A value with no encoding (typed text that names no list item...): nothing is sent, and the
        // operator is taken to the field.
        view_.ShowMessage(QString::fromStdString(e.what()));
        focusControl(e.control());
        return;
    }
    // Panel 0 is set before sending and panel 3 only after send_ returns. If send_ throws, panel 3
    // keeps the single space.
    view_.SetPanel(0, QString::fromUtf8(texts::kProgramming));
    send_(text);
    view_.SetPanel(3, QString::fromUtf8(programmedText(kind)));
}

void Configurator::Button9Click() {
    // Nothing is sent when the variant has no GPRS message.
    if (const auto message = module::gprsMessage(variant())) Programuj(*message);
}

void Configurator::readRequest(std::string_view request, const char* panelText) {
    // Panel 3 is emptied before sending and labelled only after send_ returns.
    view_.SetPanel(3, QString());
    send_(std::string(request));
    view_.SetPanel(3, QString::fromUtf8(panelText));
}

void Configurator::Button34Click() {
    readRequest(module::requestText(module::ReplyKind::Numbers), " Odczyt numerów");
}

void Configurator::Button6Click() {
    readRequest(module::requestText(module::ReplyKind::Parameters), " Odczyt parametrów");
}

void Configurator::Button8Click() {
    // Which request is sent depends on the current variant.
    readRequest(module::requestText(module::gprsReplyKind(variant())), " Odczyt ust. GPRS");
}

void Configurator::CIDClick() {
    const module::ModuleConfig c = read();
    // CIDpot stays enabled while either CID box is checked.
    binding_.control("CIDpot")->setEnabled(c.checked("CID") || c.checked("CIDgsm"));
}

void Configurator::CheckBox28Click() {
    // While the failure signal is on, relay 2's mode radio buttons are locked and Button1's hint
    // names the failure signalling.
    const bool failureSignal = read().checked("CheckBox28");
    binding_.control("RadioButton6")->setEnabled(!failureSignal);
    binding_.control("RadioButton7")->setEnabled(!failureSignal);
    auto* relay2On = window_->findChild<QWidget*>(QStringLiteral("Button1"));
    if (relay2On == nullptr) return;
    if (failureSignal) {
        widgets::setHint(relay2On, QStringLiteral("Załączenie sygnalizacji awarii systemu"));
        return;
    }
    // The normal hint is restored from the startup hint list entry whose first control is Button1.
    for (const widgets::Hint& hint : widgets::startupHints())
        if (hint.controls.front() == "Button1") widgets::setHint(relay2On, qText(hint.text));
}

void Configurator::focusControl(const std::string& name) {
    QWidget* control = window_->findChild<QWidget*>(QString::fromStdString(name));
    if (control == nullptr) return;
    // Focus is given only when bringToFront returns true.
    if (widgets::bringToFront(control)) control->setFocus();
}

} // namespace app
