// Fixed texts of the main window's shell, the variant menu and the configuration files.
#pragma once

namespace app::texts {

// The application's title (task bar) and the base of the main window's caption.
inline constexpr char kApplicationTitle[] = "Zelvan programator modułów TRX1/GPRS v3.0";
inline constexpr char kTitleText[] = "KAVLOR - Zelvan programator modułów TRX1/GPRS v3.0";

inline constexpr char kDisconnectedAtStart[] = "Rozłączony...! Ustaw parametry połączenia i połącz!";

// The file dialogs' filter: TRX1 is filter 1, VADU-D 2, ZIZO-R 3, VOZA-R 4.
inline constexpr char kFileFilter[] = "TRX1|*.gsm|VADU-D|*.gs1|ZIZO-R|*.gs2|VOZA-R|*.gs3";
inline constexpr char kFileSaved[] = "Plik zostal zapisany";
// Shown where the window cannot read or write a file the operator works with.
inline constexpr char kCannotSave[] = "Nie można zapisać pliku ustawień:";
inline constexpr char kCannotLoad[] = "Nie można odczytać pliku ustawień:";

inline constexpr char kProgramming[] = "Programowanie... proszę czekać !!!";

// The question with which the windows of received messages offer to delete their message when they close.
inline constexpr char kDeleteTitle[] = "Uwaga!!!";
inline constexpr char kDeleteQuestion[] = "Usunąć z karty SIM?";

} // namespace app::texts
