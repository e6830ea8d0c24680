// Text conversions for the widgets: ANSI through the system code page, UTF-16 as it is.
#include "preview/QtText.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QStringList>

namespace cf {

QString AnsiToQString(const std::string& text) {
    return WideToQString(AnsiToWide(text));
}

std::string QStringToAnsi(const QString& text) {
    return WideToAnsi(QStringToWide(text));
}

QString WideToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

std::u16string QStringToWide(const QString& text) {
    return text.toStdU16String();
}

QString PathToQString(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

std::string QStringToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString QtNameFilters(const std::string& filter) {
    const QStringList parts = AnsiToQString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the last parentheses of an entry.
        filters << (description.endsWith(u')') ? description : description + " (" + patterns + ")");
    }
    return filters.join(";;");
}

} // namespace cf
