#include "tform1.h"

#include "message_window.h"
#include "polish.h"

#include "files/disk.h"
#include "status_window.h"
#include "texts.h"

#include "app_exception.h"
#include "menu.h"
#include "widgets/controls.h"
#include "widgets/keyboard.h"
#include "widgets/maskedit.h"
#include "widgets/page_control.h"
#include "widgets/pages.h"
#include "widgets/status_panel.h"

#include "module/commands.h"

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
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The client area of the layout; the window grows where the fonts of a Linux desktop need more room.
constexpr QSize kClientSize(592, 523);

// Panel widths of the status bar, as least widths: panels 1 to 3 are as wide as their longest usual
// text in the window's font and keep that width; panel 0 (300 wide in a window of the layout's size)
// takes what they leave.
constexpr int kPanelWidths[4] = {300, 85, 55, 50};

// A scroll area as large as what it holds, so that the window asks for the room its pages need.
class ClientArea : public QScrollArea {
public:
    ClientArea() {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override { return {}; }
};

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
    setWindowIcon(app::windowIcon());
    // The layout's 8-point font, in the desktop's own family; set first, so that every control is
    // measured in it.
    setFont(widgets::layoutFont());

    // The client area scrolls where the screen is too small for it; menu and status bar stay in reach.
    auto* client = new ClientArea;
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    // Built from the window down, every control made in its final place: a finished part moved into
    // the window would send each of its controls a font change (and measure them all again).
    auto* central = new QWidget;
    client->setWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    TabSheet1 = new TabPolaczenie(widgets::pageHolder(PageControl1));
    widgets::addPage(PageControl1, TabSheet1, TabPolaczenie::Caption());

    // In the lower left of every tab: it moves into the slot of the page being shown. Made in the first
    // page's slot, so that it is measured in the window's font only.
    GroupBox2 = new widgets::ObjectGroup(
        TabSheet1->findChild<QWidget*>(QString::fromLatin1(widgets::kObjectSlotName)));
    MaskEdit2 = GroupBox2->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit2"));
    widgets::addConfigurationPages(PageControl1);
    buildMainMenu(menuBar());

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setToolTip(t("Pasek statusu - tu wyświetlane są informacje o bieżącym stanie aplikacji"));
    // The bar in lime (its panels draw their own inset border), through the palette rather than a style
    // sheet, which would route every measurement and drawing of the bar through Qt's style sheet engine.
    widgets::setBackground(StatusBar1, QColor(0x00, 0xFF, 0x00));
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new widgets::StatusPanel(StatusBar1);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panels_[i]->setAlignment(i == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (i == 0) {
            // The rest of the bar, however little a small screen leaves.
            panels_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            StatusBar1->addWidget(panels_[i], 1);
        } else {
            StatusBar1->addPermanentWidget(panels_[i]);
        }
    }
    fitPanels();
    setStatusBar(StatusBar1);
    // Every tab keeps the object group's room in its slot, so that no page changes its layout when the
    // group moves in.
    for (QWidget* slot : PageControl1->findChildren<QWidget*>(QString::fromLatin1(widgets::kObjectSlotName)))
        slot->setFixedSize(GroupBox2->sizeHint());
    placeObjectGroup();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { placeObjectGroup(); });
    // A fixed single border with a minimise box and no maximise box, in the middle of the desktop.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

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
    // Enter in the port field connects, as the window's default button would.
    on(tab->Port->lineEdit(), &QLineEdit::returnPressed, [tab] {
        if (tab->ButtonInit->isEnabled()) tab->ButtonInit->click();
    });
    setUpKeyboard();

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
    fitToScreen();
    // Another variant may show fields that need more room.
    for (const char* name : {"TRX1", "GPRSN1", "GSMGPRS1"})
        if (QAction* entry = menuAction(this, name))
            connect(entry, &QAction::triggered, this, [this] { fitToScreen(); });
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

void TForm1::setUpKeyboard() {
    // Underlined letters for the labelled fields: P, W and O belong to the menu, the object number's
    // letter to every tab; each tab then picks its own.
    QString taken = QStringLiteral("pwo");
    widgets::assignMnemonics(GroupBox2, taken);
    for (const char* name : {"TabSheet1", "TabSheet2", "TabSheet10", "TabSheet6", "TabSheet4"})
        if (auto* page = findChild<QWidget*>(QString::fromLatin1(name))) {
            QString own = taken;
            widgets::assignMnemonics(page, own);
        }

    // Ctrl+PgDown and Ctrl+PgUp go round the tabs that are shown, wherever the focus is.
    const auto step = [this](int by) {
        const int count = PageControl1->count();
        if (count == 0) return;
        const bool focusOnPage = PageControl1->currentWidget()->isAncestorOf(QApplication::focusWidget());
        PageControl1->setCurrentIndex((PageControl1->currentIndex() + by + count) % count);
        if (focusOnPage) focusFirstControl(PageControl1->currentWidget());
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    connect(next, &QShortcut::activated, this, [step] { step(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(previous, &QShortcut::activated, this, [step] { step(-1); });
    // Ctrl+Q closes the window, which saves as closing always does.
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // The operator starts with the port.
    TabSheet1->Port->setFocus();
}

namespace {

bool takesFocus(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 &&
           w->focusProxy() == nullptr;
}

} // namespace

void TForm1::focusFirstControl(QWidget* page) {
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && takesFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TForm1::fitToScreen() {
    const QScreen* desktop = screen();
    if (desktop == nullptr) return;
    const QRect available = desktop->availableGeometry();
    // The frame the window system draws around the window: known once the window is shown, until then
    // a title bar's and a border's usual room.
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull()) {
        const int border = 4;
        frame = QMargins(border, 2 * fontMetrics().height() + border, border, border);
    }
    QSize wanted = sizeHint().expandedTo(kClientSize);
    const QSize room = available.size().shrunkBy(frame);
    setFixedSize(wanted.boundedTo(room));
    // In the middle of the screen, never with the title bar above or the status bar below its edges.
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(available.center());
    outer.moveLeft(std::clamp(outer.left(), available.left(),
                              std::max(available.left(), available.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), available.top(),
                             std::max(available.top(), available.bottom() - outer.height() + 1)));
    move(outer.topLeft());
}

void TForm1::placeObjectGroup() {
    QWidget* page = PageControl1->currentWidget();
    if (page == nullptr) return;
    auto* slot = page->findChild<QWidget*>(QString::fromLatin1(widgets::kObjectSlotName));
    if (slot == nullptr || slot->layout()->indexOf(GroupBox2) >= 0) return;
    // Focus in the object number stays there while the group moves.
    const bool hadFocus = GroupBox2->isAncestorOf(QApplication::focusWidget());
    slot->layout()->addWidget(GroupBox2);
    GroupBox2->show();
    if (hadFocus) MaskEdit2->setFocus();
    // Tab reaches the object number where it stands: before the control that follows the slot.
    if (QWidget* next = widgets::nextAfterSlot(slot)) {
        // After the last control before it that can hold the focus, passing over labels and the groups
        // that hold either.
        QWidget* before = next->previousInFocusChain();
        while (before != next && (before == MaskEdit2 || before->focusPolicy() == Qt::NoFocus ||
                                  before->isAncestorOf(next) || before->isAncestorOf(MaskEdit2)))
            before = before->previousInFocusChain();
        QWidget::setTabOrder(before, MaskEdit2);
    }
}

void TForm1::fitPanels() {
    QStringList states;
    for (const char* text : {phone::texts::kPortOpen, phone::texts::kPortClosed, phone::texts::kPressConnect})
        states << QString::fromUtf8(text);
    panels_[1]->fitWidthTo(states, kPanelWidths[1]);
    panels_[2]->fitWidthTo({QStringLiteral("  TRX1"), QStringLiteral(" ZIZO-R"), QStringLiteral(" VADU-D")},
                           kPanelWidths[2]);
    // Panel 3 holds any field's command: the widest of them with the longest values there are.
    QStringList codes;
    const module::ModuleConfig config = module::ModuleConfig::initial();
    for (const module::Parameter& p : module::parameters())
        if (const auto code = module::parameterCode(config, p.name)) codes << QString::fromStdString(*code);
    panels_[3]->fitWidthTo(codes, kPanelWidths[3]);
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
    if (!enabled && isEnabled()) {
        // Disabling the window takes the focus away: it goes back to this control afterwards.
        QWidget* focus = QApplication::focusWidget();
        focusBeforeDisabling_ = focus != nullptr && isAncestorOf(focus) ? focus : focusWidget();
    }
    setEnabled(enabled);
    if (enabled && focusBeforeDisabling_ != nullptr) {
        QWidget* start = focusBeforeDisabling_;
        focusBeforeDisabling_ = nullptr;
        // The control that started the operation, or the next one when it can no longer take the focus
        // ("Połącz" once connected).
        QWidget* w = start;
        while (!takesFocus(w)) {
            w = w->nextInFocusChain();
            if (w == start) return;
        }
        w->setFocus(Qt::OtherFocusReason);
    }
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
    fitToScreen();
}

std::optional<QString> TForm1::AskFileName(FileDialog dialog, const QString& directory, const QString& filter,
                                           int filterIndex) {
    const QString path = prompter_->FileName(dialog, directory, filter, filterIndex);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

} // namespace app
