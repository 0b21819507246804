/*
 * Converts between the interface languages, their codes and the language identifiers of the
 * system, and settles which language to speak. A saved value becomes a choice; resolving that
 * choice gives its fixed language at once, or walks the preferred identifiers until one matches.
 * No state is kept here. Parsing and matching both compare against what `code` returns, so
 * changing a code also changes which saved values are recognised.
 */
#include "CorvaneCore/Fondations/Langues.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString code(LangueInterface langue)
{
    switch (langue) {
    case LangueInterface::fr:
        return u"fr"_s;
    case LangueInterface::en:
        return u"en"_s;
    case LangueInterface::es:
        return u"es"_s;
    case LangueInterface::de:
        return u"de"_s;
    case LangueInterface::it:
        return u"it"_s;
    case LangueInterface::nl:
        return u"nl"_s;
    case LangueInterface::ptBR:
        return u"pt-BR"_s;
    }
    // Reached just for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new language lacks its case.
    return u"fr"_s;
}

QString nomNatif(LangueInterface langue)
{
    switch (langue) {
    case LangueInterface::fr:
        return u"Français"_s;
    case LangueInterface::en:
        return u"English"_s;
    case LangueInterface::es:
        return u"Español"_s;
    case LangueInterface::de:
        return u"Deutsch"_s;
    case LangueInterface::it:
        return u"Italiano"_s;
    case LangueInterface::nl:
        return u"Nederlands"_s;
    case LangueInterface::ptBR:
        return u"Português (Brasil)"_s;
    }
    return u"Français"_s;
}

std::optional<LangueInterface> langueDepuisCode(QStringView texte)
{
    for (const LangueInterface langue : toutesLesLangues) {
        if (texte == code(langue))
            return langue;
    }
    return std::nullopt;
}

bool singulier(LangueInterface langue, qint64 nombre)
{
    switch (langue) {
    case LangueInterface::fr:
    case LangueInterface::ptBR:
        return nombre == 0 || nombre == 1;
    case LangueInterface::en:
    case LangueInterface::es:
    case LangueInterface::de:
    case LangueInterface::it:
    case LangueInterface::nl:
        break;
    }
    return nombre == 1;
}

QString ChoixLangue::valeurEnregistree() const
{
    return fixee ? code(*fixee) : QString(u""_s);
}

ChoixLangue ChoixLangue::depuisValeurEnregistree(const std::optional<QString> &valeur)
{
    if (!valeur)
        return automatique();
    if (const auto langue = langueDepuisCode(*valeur))
        return ChoixLangue::langue(*langue);
    return automatique();
}

LangueInterface ChoixLangue::resoudre(const QStringList &preferences) const
{
    if (fixee)
        return *fixee;
    // The order decides, and an identifier without a match is skipped: with ja-JP, pt-PT, en-US,
    // the first finds nothing and the second gives ptBR, so en-US is not read.
    for (const QString &identifiant : preferences) {
        if (const auto langue = correspondance(identifiant))
            return *langue;
        // La langue C (« C », « POSIX ») : aucune langue réglée, l'anglais des autres programmes du système.
        if (identifiant == u"C" || identifiant == u"POSIX")
            return LangueInterface::en;
    }
    return langueReference;
}

std::optional<LangueInterface> ChoixLangue::correspondance(QStringView identifiant)
{
    QString texte = identifiant.toString();
    texte.replace(u'_', u'-');
    for (const LangueInterface langue : toutesLesLangues) {
        if (texte.compare(code(langue), Qt::CaseInsensitive) == 0)
            return langue;
    }
    // No whole code matched, so the part before the first separator decides: de_AT became de-AT,
    // and its base de gives German. A text made of separators alone leaves no piece and matches
    // nothing.
    const QStringList morceaux = texte.split(u'-', Qt::SkipEmptyParts);
    if (morceaux.isEmpty())
        return std::nullopt;
    const QString base = morceaux.first().toLower();
    for (const LangueInterface langue : toutesLesLangues) {
        if (code(langue).section(u'-', 0, 0).toLower() == base)
            return langue;
    }
    return std::nullopt;
}

} // namespace corvane
