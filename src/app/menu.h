// The main menu MainMenu1: "Plik", the variant menu "Wybór urządzenia" (one radio group) and
// "O programie". Every entry is a QAction named after its menu component.
#pragma once

class QAction;
class QMenuBar;
class QWidget;

namespace app {

void buildMainMenu(QMenuBar* bar);

// The entry of that name in the window's menu bar (or anywhere in a window without one): looked up
// among the bar's few dozen objects rather than the window's some seven hundred.
QAction* menuAction(const QWidget* window, const char* name);

} // namespace app
