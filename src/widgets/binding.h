// The one binding between the window's controls and the configuration value: operations read the
// controls into a ModuleConfig when they run and write results back, so that nothing but the controls
// holds the configuration. Controls are found by objectName, which is the control name of the model.
#pragma once

#include "module/model.h"
#include "name_index.h"

#include <QObject>
#include <string_view>
#include <vector>

class QWidget;

namespace widgets {

// The value a control shows, in the model's terms.
module::Value readValue(const QWidget& control, const module::Parameter& p);

// Shows `value` in the control. Only what differs is touched, so a control that already shows the
// value emits no change.
void writeValue(QWidget& control, const module::Parameter& p, const module::Value& value);

class Binding : public QObject {
    Q_OBJECT
public:
    // Finds the control of every parameter under `root`; a missing one raises std::logic_error.
    explicit Binding(QWidget* root);

    QWidget* control(std::string_view name) const;

    // Every widget of the window by its name, found once when the binding was made: the window's
    // controls stay for its whole life.
    const NameIndex& names() const { return names_; }

    module::ModuleConfig read() const;

    // Writes every parameter, in the order of the model.
    void write(const module::ModuleConfig& config);

    // Counts the changes of any control's value, by the operator or by the program, so that what was
    // derived from read() can be kept until the next one.
    unsigned revision() const { return revision_; }

private:
    NameIndex names_;
    std::vector<QWidget*> controls_; // in the order of module::parameters()
    unsigned revision_ = 0;
};

} // namespace widgets
