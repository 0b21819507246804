/*
 * Converts page sources to and from their raw text; the reverse direction tries each entry of
 * `toutes` through `brut`, so a new source needs both its case in the switch and its place in that
 * array.
 */
#include "CorvaneCore/Pages/SourcePages.h"

using namespace Qt::StringLiterals;

namespace corvane::SourcesPages {

QString brut(SourcePages source)
{
    switch (source) {
    case SourcePages::favorisChrome:
        return u"favorisChrome"_s;
    case SourcePages::historiqueChrome:
        return u"historiqueChrome"_s;
    case SourcePages::favorisSafari:
        return u"favorisSafari"_s;
    case SourcePages::historiqueSafari:
        return u"historiqueSafari"_s;
    }
    return QString();
}

std::optional<SourcePages> depuisBrut(QStringView texte)
{
    for (const SourcePages source : toutes) {
        if (brut(source) == texte)
            return source;
    }
    return std::nullopt;
}

} // namespace corvane::SourcesPages
