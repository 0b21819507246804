/*
 * Copies a whole clipboard into memory, writes such a copy back, and extracts the plain text a
 * snippet may insert. That text comes either from a copy already read or from the live clipboard,
 * where the type lists are checked before any bytes are fetched. Both routes decode through the
 * same strict UTF-8 helper.
 */
#include "Corvane/TextesRapides/PressePapiers.h"

#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"

#include <QStringDecoder>

namespace corvane::PressePapiers {

namespace {

using plateforme::DonneeTypee;
using plateforme::ElementPresse;
using plateforme::PressePapiersSysteme;

std::optional<QString> depuisUtf8(const QByteArray &octets)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    // The conversion runs when the result becomes a QString, so the error flag means something
    // only after that. Being stateless, the decoder also reports a sequence cut off at the end.
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

} // namespace

ContenuPressePapiers sauvegarder(const PressePapiersSysteme &presse)
{
    return presse.contenu();
}

void rendre(const ContenuPressePapiers &contenu, PressePapiersSysteme &presse)
{
    QList<plateforme::ElementAPoser> elements;
    for (const ElementPresse &element : contenu) {
        if (!element.isEmpty())
            elements.append(plateforme::ElementAPoser{{}, nullptr, element});
    }
    presse.poser(elements);
}

std::optional<QString> texteInserable(const ContenuPressePapiers &contenu)
{
    std::optional<QString> texte;
    // Only the first text entry is decoded, even if it proves invalid; the loop still goes on
    // because the verdict below needs every type.
    bool texteCherche = true;
    QStringList types;
    for (const ElementPresse &element : contenu) {
        for (const DonneeTypee &donnee : element) {
            types.append(donnee.type);
            if (texteCherche && donnee.type == PressePapiersSysteme::typeTexte) {
                texte = depuisUtf8(donnee.octets);
                texteCherche = false;
            }
        }
    }
    return TypesPressePapiers::texteInserable(texte, types);
}

std::optional<QString> texteInserable(const PressePapiersSysteme &presse)
{
    const QString typeTexte = PressePapiersSysteme::typeTexte.toString();
    const QList<QStringList> elements = presse.typesDesElements();
    QStringList types;
    for (const QStringList &typesElement : elements)
        types += typesElement;
    if (TypesPressePapiers::estEphemere(types))
        return std::nullopt;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements.at(i).contains(typeTexte))
            continue;
        // The first element offering text decides alone: if its bytes can't be read or decoded,
        // later elements are not tried.
        const std::optional<QByteArray> octets = presse.donnees(i, typeTexte);
        return octets ? depuisUtf8(*octets) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane::PressePapiers
