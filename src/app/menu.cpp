/*
 * Builds the main menu bar from QActions that entry creates, names and parents to their menu, so
 * that menuAction can find any of them later by object name. The variant entries share one
 * exclusive QActionGroup, so checking one unchecks the others; TRX1 starts checked and GPRSR1
 * starts disabled.
 */
#include "menu.h"

#include <QActionGroup>
#include <QKeySequence>
#include <QMenuBar>

namespace app {

namespace {

QAction* entry(QWidget* menu, const char* name, const QString& caption) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    return action;
}

} // namespace

void buildMainMenu(QMenuBar* bar) {
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // The underlined letters P, W and O are the menu's: the window's field labels leave them free.
    QMenu* file = bar->addMenu(QStringLiteral("&Plik"));
    file->setObjectName(QStringLiteral("Plik1"));
    entry(file, "Za1", QStringLiteral("&Zaladuj ustawienia"))->setShortcut(QKeySequence::Open);
    entry(file, "Zapiszustawienia1", QStringLiteral("Zapi&sz ustawienia"))->setShortcut(QKeySequence::Save);

    QMenu* variants = bar->addMenu(QStringLiteral("&Wybór urządzenia"));
    variants->setObjectName(QStringLiteral("Wy1"));
    // The group is parented to the variants menu, so it is deleted with it.
    auto* group = new QActionGroup(variants);
    group->setExclusive(true);
    struct Variant {
        const char* name;
        const char* caption;
    };
    for (const Variant& v : {Variant{"TRX1", "&GSM"}, Variant{"GPRSN1", "&ZIZO-R"},
                             Variant{"GSMGPRS1", "&VADU-D"}, Variant{"GPRSR1", "V&OZA-R"}}) {
        QAction* action = entry(variants, v.name, QString::fromUtf8(v.caption));
        action->setCheckable(true);
        group->addAction(action);
    }
    // findChild finds the entry because entry parented it to this menu; TRX1 is checked to match
    // the starting variant Trx1 of Configurator.
    variants->findChild<QAction*>(QStringLiteral("TRX1"))->setChecked(true);
    variants->findChild<QAction*>(QStringLiteral("GPRSR1"))->setEnabled(false);

    entry(bar, "Oprogramie1", QStringLiteral("&O programie"));
}

QAction* menuAction(const QWidget* window, const char* name) {
    // The empty name matches any bar, and only a bar that is a direct child of the window is
    // taken; without one, the whole window tree is searched.
    const QObject* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    return (bar != nullptr ? bar : window)->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace app
