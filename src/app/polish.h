// What makes the whole program speak Polish and look like itself: Qt's own Polish translation (file
// dialogs, standard buttons, context menus of text fields) and the window icon.
#pragma once

#include <QIcon>

namespace app {

// Loads Qt's Polish translation (qtbase_pl, from Qt's translations folder) into the application; false
// when it is not installed, and Qt's own texts then stay in English.
bool installQtPolish();

// The program's icon: a transmitter with its aerial, drawn in the status bar's green.
QIcon windowIcon();

} // namespace app
