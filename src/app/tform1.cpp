#include "tform1.h"

#include "message_window.h"

#include "files/disk.h"
#include "status_window.h"
#include "texts.h"

#include "app_exception.h"
#include "menu.h"
#include "widgets/maskedit.h"
#include "widgets/page_control.h"
#include "widgets/pages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {

QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The client area of the layout; the window grows where the fonts of a Linux desktop need more room.
constexpr QSize kClientSize(592, 523);

// Panel widths of the status bar, as least widths: the panels grow with their texts and panel 0
// takes what the others leave, so that nothing is cut off with the wider fonts of Linux desktops.
constexpr int kPanelWidths[4] = {300, 85, 55, 50};

} // namespace

QString TForm1::TitleText() {
    return t(texts::kTitleText);
}

template <class Sender, class Signal>
void TForm1::on(Sender* sender, Signal signal, std::function<void()> handler) {
    QObject::connect(sender, signal, this,
                     [this, handler = std::move(handler)] { serial::Guarded(ErrorHandler(), handler); });
}

TForm1::TForm1(phone::Timing timing, const std::string& sysClassTty)
    : link_(*this, timing, [this](std::exception_ptr error) { AppException(error); }), boxes_(this),
      prompter_(&boxes_) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(TitleText());
    // The layout's 8-point font, in the desktop's own family; set first, so that every control is
    // measured in it.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    // Built from the window down, every control made in its final place: a finished part moved into
    // the window would send each of its controls a font change (and measure them all again).
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    TabSheet1 = new TabPolaczenie(widgets::pageHolder(PageControl1));
    widgets::addPage(PageControl1, TabSheet1, TabPolaczenie::Caption());

    // Over the lower left of the page control, visible on every tab.
    GroupBox2 = new widgets::ObjectGroup(central);
    MaskEdit2 = GroupBox2->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit2"));
    widgets::addConfigurationPages(PageControl1);
    buildMainMenu(menuBar());

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setToolTip(t("Pasek statusu - tu wyświetlane są informacje o bieżącym stanie aplikacji"));
    StatusBar1->setStyleSheet(
        QStringLiteral("QStatusBar { background: lime; } QStatusBar QLabel { border: 1px "
                       "inset gray; padding: 0 2px; }"));
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panels_[i]->setAlignment(i == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panels_[i]->setMinimumWidth(kPanelWidths[i]);
        if (i == 0)
            StatusBar1->addWidget(panels_[i], 1);
        else
            StatusBar1->addPermanentWidget(panels_[i]);
    }
    setStatusBar(StatusBar1);
    // A fixed single border with a minimise box and no maximise box, in the middle of the desktop.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The tabs' slots keep the object group's place free on every tab.
    for (QWidget* slot : PageControl1->findChildren<QWidget*>(QString::fromLatin1(widgets::kObjectSlotName)))
        slot->setFixedSize(GroupBox2->sizeHint());

    TabPolaczenie* tab = TabSheet1;
    on(tab->Port, &QComboBox::activated, [this] {
        link_.PortClick();
        link_.PortChange();
    });
    on(tab->Port->lineEdit(), &QLineEdit::textEdited, [this] { link_.PortChange(); });
    on(tab->ComboBox1, &QComboBox::activated, [this] {
        link_.ComboBox1Click();
        link_.ComboBox1Change();
    });
    on(tab->CheckBox2, &QCheckBox::clicked, [this] { link_.CheckBox2Click(); });
    on(tab->ButtonInit, &QPushButton::clicked, [this] { link_.ButtonInitClick(); });
    on(tab->Button35, &QPushButton::clicked, [this] { link_.Button35Click(); });
    on(tab->SMS, &QPushButton::clicked, [this] { SMSClick(); });

    link_.StartSimulator = [this] { return simulator_.DevicePath(configurator_->variant()); };
    const auto send = [this](const std::string& text) { link_.Wysylaj(Outgoing(text)); };
    const auto onError = ErrorHandler();
    configurator_ = std::make_unique<Configurator>(this, *this, send, onError);
    commands_ = std::make_unique<Commands>(this, configurator_->binding(), *this, send, onError);
    replyReader_ = std::make_unique<ReplyReader>(
        this, *configurator_, *this, [this](int n) { link_.Delay(n); },
        [this](const std::string& index) { link_.Kasuj_sms(index); });
    FormCreate(sysClassTty);
    // Measured once start-up has shown the stored variant's fields and pages: measured before, the
    // whole window would be laid out twice.
    fitToContents();
    if (const QScreen* desktop = screen()) move(desktop->availableGeometry().center() - rect().center());
    // Another variant may show fields that need more room.
    for (const char* name : {"TRX1", "GPRSN1", "GSMGPRS1"})
        if (QAction* entry = findChild<QAction*>(QString::fromLatin1(name)))
            connect(entry, &QAction::triggered, this, [this] { fitToContents(); });
}

void TForm1::fitToContents() {
    const QSize size = sizeHint().expandedTo(kClientSize);
    if (minimumSize() == maximumSize() && size.boundedTo(this->size()) == size) return;
    setFixedSize(size.expandedTo(minimumSize()));
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(const std::string& sysClassTty) {
    link_.SzukajComy(sysClassTty);
    TabSheet1->Port->setCurrentIndex(0);
    if (const auto settings = loadSettings()) applySettings(this, *settings);
    link_.VaComm1.SetBaudrate(static_cast<serial::TVaBaudrate>(TabSheet1->ComboBox1->currentIndex()));
    qApp->installEventFilter(&hintPause_);
    startConfiguration(this, *configurator_, *this);
}

void TForm1::FormDestroy() {
    finishConfiguration(this, *configurator_);
    link_.VaComm1.Close();
    try {
        saveSettings(collectSettings(this));
    } catch (const files::FileError& e) {
        ShowMessage(t(texts::kCannotSave) + u'\n' + QString::fromStdString(e.path()) + u'\n' +
                    QString::fromLocal8Bit(e.reason().c_str()));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!destroyed_) {
        destroyed_ = true;
        serial::Guarded(ErrorHandler(), [this] { FormDestroy(); });
    }
    QMainWindow::closeEvent(event);
}

void TForm1::SMSClick() {
    link_.Wysylaj(Outgoing(TabSheet1->TRESC->text().toStdString()));
}

void TForm1::AppException(std::exception_ptr error) {
    const QString text = ErrorMessage(error);
    // The port is closed before the box is shown, so that nothing more is received or written
    // while it is open.
    link_.AfterError(phone::PhoneLink::LineAtFault(error));
    if (!text.isEmpty()) ShowMessage(text);
}

phone::SmsRequest TForm1::Outgoing(const std::string& text) {
    // A number whose mask is not filled would send the module's messages, and its answers, nowhere
    // the operator meant: nothing goes until it is whole.
    if (!MaskEdit2->isComplete()) {
        SetPanel(0, t(texts::kObjectNumberNotSent));
        MaskEdit2->setFocus();
        throw phone::OperatorError(texts::kIncompleteObjectNumber);
    }
    return {MaskEdit2->maskedText().toStdString(), text, TabSheet1->Raport->isChecked()};
}

void TForm1::SetPrompter(Prompter* prompter) {
    prompter_ = prompter ? prompter : &boxes_;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeObjectGroup();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The page control has its place only now that the window's layout has run.
    placeObjectGroup();
}

void TForm1::placeObjectGroup() {
    // The same place on every tab; the configuration tabs keep a slot of its size free there.
    const QSize size = GroupBox2->sizeHint();
    const QRect pages = PageControl1->geometry();
    GroupBox2->setGeometry(pages.left() + 8, pages.bottom() - size.height() - 8, size.width(), size.height());
    GroupBox2->raise();
}

// ---- LinkView ----

void TForm1::SetPanel(int index, const QString& text) {
    panels_[index]->setText(text);
    panels_[index]->setToolTip(text);
}

QString TForm1::Panel(int index) const {
    return panels_[index]->text();
}

void TForm1::SetFormEnabled(bool enabled) {
    setEnabled(enabled);
}

void TForm1::SetControlEnabled(phone::Control control, bool enabled) {
    QWidget* widget = nullptr;
    switch (control) {
    case phone::Control::ButtonInit:
        widget = TabSheet1->ButtonInit;
        break;
    case phone::Control::CheckBox2:
        widget = TabSheet1->CheckBox2;
        break;
    case phone::Control::DTR:
        widget = TabSheet1->DTR;
        break;
    case phone::Control::RTS:
        widget = TabSheet1->RTS;
        break;
    case phone::Control::ComboBox1:
        widget = TabSheet1->ComboBox1;
        break;
    case phone::Control::Button35:
        widget = TabSheet1->Button35;
        break;
    case phone::Control::Button31: // "Programuj" and "Odczytaj" of the numbers tab, once it exists
        widget = findChild<QWidget*>(QStringLiteral("Button31"));
        break;
    case phone::Control::Button34:
        widget = findChild<QWidget*>(QStringLiteral("Button34"));
        break;
    }
    if (widget) widget->setEnabled(enabled);
}

phone::ConnectionChoice TForm1::Connection() const {
    phone::ConnectionChoice c;
    c.port = TabSheet1->Port->currentText();
    c.baudIndex = TabSheet1->ComboBox1->currentIndex();
    c.dtr = TabSheet1->DTR->isChecked();
    c.rts = TabSheet1->RTS->isChecked();
    c.autoBaud = TabSheet1->CheckBox2->isChecked();
    return c;
}

void TForm1::SelectBaud(int index) {
    TabSheet1->ComboBox1->setCurrentIndex(index);
}

void TForm1::SetPortItems(const QStringList& items) {
    TabSheet1->Port->clear();
    TabSheet1->Port->addItems(items);
}

void TForm1::AnswerOwnNumber() {
    // The same text as the own-number button sends, built the same way.
    commands_->Button3Click();
}

void TForm1::ShowMessage(const QString& text) {
    prompter_->Message(text);
}

void TForm1::ShowInformation(const QString& text) {
    prompter_->Information(text);
}

bool TForm1::AskYesNo(const QString& title, const QString& text) {
    return prompter_->Question(title, text);
}

void TForm1::ShowMessageWindow(const phone::ReceivedMessage& message) {
    TForm3 window(
        message, [this](const QString& title, const QString& text) { return AskYesNo(title, text); },
        [this](const QString& index) {
            // The window closes either way; a failure reaches the application's handler.
            serial::Guarded(ErrorHandler(), [&] { link_.Kasuj_sms(index.toStdString()); });
        },
        this);
    prompter_->Window(window);
}

void TForm1::ShowStatusWindow(const phone::ReceivedMessage& message) {
    // On the heap and watched: should the main window go while this one is open, it takes the status
    // window with it.
    QPointer<TForm2> window = new TForm2(
        message, *prompter_, [this](const QString& index) { link_.Kasuj_sms(index.toStdString()); },
        ErrorHandler(), this);
    prompter_->Window(*window);
    delete window;
}

void TForm1::Odczyt1(const phone::ReceivedMessage& message) {
    replyReader_->Odczyt1(message);
}

module::Variant TForm1::CurrentVariant() const {
    return configurator_->variant();
}

void TForm1::SwitchVariant(module::Variant variant) {
    configurator_->switchVariant(variant);
    fitToContents();
}

std::optional<QString> TForm1::AskFileName(FileDialog dialog, const QString& directory, const QString& filter,
                                           int filterIndex) {
    const QString path = prompter_->FileName(dialog, directory, filter, filterIndex);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

} // namespace app
