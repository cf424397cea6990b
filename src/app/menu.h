// The main menu MainMenu1: "Plik", the variant menu "Wybór urządzenia" (one radio group) and
// "O programie". Every entry is a QAction named after its menu component.
#pragma once

class QMenuBar;

namespace app {

void buildMainMenu(QMenuBar* bar);

} // namespace app
