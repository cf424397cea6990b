// The configuration side of the main window: device variants and their default files, saving and
// loading configuration files, and the programming and read requests of the "Programuj" and
// "Odczytaj" buttons. It reaches the window's controls and menu entries by name, reads them into a
// ModuleConfig through the one binding when an operation runs and writes results back, and wires
// the handlers of the controls it owns itself.
#pragma once

#include "window_view.h"

#include "module/image.h"
#include "module/model.h"
#include "widgets/binding.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <string>

class QAction;

namespace app {

class Configurator : public QObject {
    Q_OBJECT
public:
    // Sends one command text to the object number (the phone link's Wysylaj).
    using Send = std::function<void(const std::string& text)>;
    // Receives what escapes a handler (the application-wide error handler).
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // `window` holds every control of the configuration model, the menu entries and the buttons.
    Configurator(QWidget* window, WindowView& view, Send send, ErrorHandler onError);

    widgets::Binding& binding() { return binding_; }
    module::ModuleConfig read() const { return binding_.read(); }
    void write(const module::ModuleConfig& config) { binding_.write(config); }

    // The variant the window is in: the one the variant menu switched to last (its checked entry).
    module::Variant variant() const { return variant_; }

    // The variant menu's entries: switch the window to a variant and load its default file.
    void TRX1Click() { switchVariant(module::Variant::Trx1); }
    void GPRSN1Click() { switchVariant(module::Variant::ZizoR); }
    void GSMGPRS1Click() { switchVariant(module::Variant::VaduD); }
    void switchVariant(module::Variant v);

    // The file names of the open and save dialogs (OpenDialog1, SaveDialog1).
    const QString& openFileName() const { return openFileName_; }
    const QString& saveFileName() const { return saveFileName_; }
    void setOpenFileName(const QString& path) { openFileName_ = path; }
    void setSaveFileName(const QString& path) { saveFileName_ = path; }

    // "Zapisz ustawienia" and "Zaladuj ustawienia".
    void Zapisz();
    void Zaladuj();
    // Writes the window's configuration to the save dialog's file and confirms it; false when the file
    // could not be written (the operator has been told why).
    bool Zapis();
    // Loads the open dialog's file into the window; false when it could not be read. A file that does
    // not exist is reported only when `reportMissing` (the default files may not exist yet).
    bool Odczyt(bool reportMissing = true);

    // The caption: TitleText alone, or TitleText + " - (" + the file's name + ")".
    void setCaption(const QString& filePath = {});

    // The "Programuj" buttons: 1 ZAP1, 2 ZAP2, 3 ZAN3, 4 ZAD3.
    void Programuj(module::Message kind);
    void Button31Click() { Programuj(module::Message::Zap2); }
    void Button7Click() { Programuj(module::Message::Zap1); }
    void Button9Click();
    // The "Odczytaj" buttons.
    void Button34Click();
    void Button6Click();
    void Button8Click();

    // Dependent controls: CIDpot follows CID and CIDgsm; CheckBox28 locks the relay-2 pair and
    // changes the hint of relay 2's "Zalącz" button.
    void CIDClick();
    void CheckBox28Click();
    // CheckBox3 is usable only with a CLIP test (RodzTest 1 or 3).
    void updateCheckBox3();

private:
    template <class F> void handle(F&& f);
    QAction* action(const char* name) const;
    void readRequest(std::string_view request, const char* panelText);
    void focusControl(const std::string& name);

    QWidget* window_;
    WindowView& view_;
    widgets::Binding binding_;
    Send send_;
    ErrorHandler onError_;
    module::Variant variant_ = module::Variant::Trx1;
    QString openFileName_;
    QString saveFileName_;
};

} // namespace app
