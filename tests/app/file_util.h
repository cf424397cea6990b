// Reading and writing whole files in tests.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace testsupport {

// A file that cannot be opened gives an empty vector, the same result as an empty file.
inline std::vector<std::uint8_t> fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

// Replaces the whole file; when the file cannot be opened, nothing is written and nothing is
// reported.
inline void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

} // namespace testsupport
