// Conversions between the system's strings (UTF-8; older files may hold Latin-1) and Qt's.
#pragma once
#include <QString>
#include <QUtf8StringView>
#include <string>

namespace platform {

inline QString ToQ(const std::string& s) {
  QByteArrayView bytes(s.data(), qsizetype(s.size()));
  if (QUtf8StringView(s.data(), qsizetype(s.size())).isValidUtf8())
    return QString::fromUtf8(bytes);
  return QString::fromLatin1(bytes);
}

inline std::string FromQ(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), size_t(b.size()));
}

}  // namespace platform
