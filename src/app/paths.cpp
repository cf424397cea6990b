/*
 * Builds paths in the per-user configuration folder, creating trx1prog on every call to configDir.
 */
#include "paths.h"

#include <QDir>

namespace app {

QString configDir() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rule: a relative value is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = base + QStringLiteral("/trx1prog");
    // A failure of mkpath is ignored; the path is returned either way.
    QDir().mkpath(dir);
    return dir;
}

QString configPath(std::string_view fileName) {
    return configDir() + u'/' + QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

} // namespace app
