/*
 * Recognises special keys by code, validates and labels combinations, and carries them to and from
 * JSON. Labels come in two styles: symboles and libelleTouche use glyphs, while libelleAffiche
 * goes through NomsTouches for Linux key names. encoder and decoder add the byte layer over
 * versJSON and depuisJSON. Reading bounds the key code but does not ask estValide, which is left
 * to the caller.
 */
#include "CorvaneCore/Clavier/Raccourci.h"

#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace TouchesSpeciales {

std::optional<ToucheSpeciale> depuisCode(quint16 code)
{
    // The cast proves nothing by itself: only a code found in toutes comes back as a key.
    const auto trouvee = std::find(toutes.begin(), toutes.end(), static_cast<ToucheSpeciale>(code));
    if (trouvee == toutes.end())
        return std::nullopt;
    return *trouvee;
}

bool estFonction(ToucheSpeciale touche)
{
    return std::find(fonctions.begin(), fonctions.end(), touche) != fonctions.end();
}

QString symbole(ToucheSpeciale touche)
{
    const auto fonction = std::find(fonctions.begin(), fonctions.end(), touche);
    // The number comes from the place in fonctions, not from the key code, so that table must run
    // in order from F1: index 4 gives F5.
    if (fonction != fonctions.end())
        return u"F"_s + QString::number(fonction - fonctions.begin() + 1);
    switch (touche) {
    case retour:
        return u"↩"_s;
    case tabulation:
        return u"⇥"_s;
    case espace:
        return u"␣"_s;
    case effacement:
        return u"⌫"_s;
    case echappement:
        return u"⎋"_s;
    case entreeNumerique:
        return u"⌤"_s;
    case effacementAvant:
        return u"⌦"_s;
    case debut:
        return u"↖"_s;
    case fin:
        return u"↘"_s;
    case pagePrecedente:
        return u"⇞"_s;
    case pageSuivante:
        return u"⇟"_s;
    case gauche:
        return u"←"_s;
    case droite:
        return u"→"_s;
    case bas:
        return u"↓"_s;
    case haut:
        return u"↑"_s;
    default:
        break;
    }
    // Inatteignable : toute touche hors des fonctions a son symbole ci-dessus.
    return QString();
}

} // namespace TouchesSpeciales

namespace {

// Un entier JSON dans [minimum, maximum] ; hors de la portée, la valeur est illisible.
qint64 entierBorne(const QJsonValue &valeur, qint64 minimum, qint64 maximum)
{
    const qint64 entier = DecodageJSON::entier(valeur);
    // Both bounds are accepted: for a key code 0 and 65535 pass, while 65536 throws.
    if (entier < minimum || entier > maximum)
        throw ErreurDecodage(QString(), u"entier hors de portée : %1"_s.arg(entier));
    return entier;
}

} // namespace

Raccourci Raccourci::parDefaut()
{
    // No character is stored, since the space key is recognised by its code alone.
    return {static_cast<quint16>(ToucheSpeciale::espace), Modificateurs::option, std::nullopt};
}

Raccourci Raccourci::repli()
{
    return {static_cast<quint16>(ToucheSpeciale::espace), Modificateurs::option | Modificateurs::majuscule,
            std::nullopt};
}

Raccourci Raccourci::commandeEspace()
{
    return {static_cast<quint16>(ToucheSpeciale::espace), Modificateurs::commande, std::nullopt};
}

bool Raccourci::estValide() const
{
    // A function key is enough by itself; for the others the answer rests on the modifiers.
    if (const auto touche = TouchesSpeciales::depuisCode(codeTouche); touche && TouchesSpeciales::estFonction(*touche))
        return true;
    return modificateurs.touche(Modificateurs::principaux);
}

QString Raccourci::symboles() const
{
    QString resultat;
    // The tests run in the fixed order ⌃ ⌥ ⇧ ⌘, so equal modifiers always give the same text.
    if (modificateurs.contient(Modificateurs::controle))
        resultat += u"⌃"_s;
    if (modificateurs.contient(Modificateurs::option))
        resultat += u"⌥"_s;
    if (modificateurs.contient(Modificateurs::majuscule))
        resultat += u"⇧"_s;
    if (modificateurs.contient(Modificateurs::commande))
        resultat += u"⌘"_s;
    return resultat;
}

QString Raccourci::libelleTouche(const QString &nomEspace) const
{
    if (const auto touche = TouchesSpeciales::depuisCode(codeTouche)) {
        // Space is the one special key named by the caller; the others keep their glyph or F
        // number.
        if (*touche == ToucheSpeciale::espace)
            return nomEspace;
        return TouchesSpeciales::symbole(*touche);
    }
    if (caractere)
        return caractere->toUpper();
    return u"#"_s + QString::number(codeTouche);
}

QString Raccourci::libelleAffiche() const
{
    // Read in the global key context, so ⌘ shows as Super here and not as Ctrl, as it would in the
    // bar.
    return NomsTouches::libelle(*this, NomsTouches::Contexte::toucheGlobale);
}

QJsonValue Raccourci::versJSON() const
{
    QJsonObject objet{{u"codeTouche"_s, static_cast<qint64>(codeTouche)}, {u"modificateurs"_s, modificateurs.brut}};
    // Without a character the field is left out, which matches its optional reading in depuisJSON.
    if (caractere)
        objet.insert(u"caractere"_s, *caractere);
    return objet;
}

Raccourci Raccourci::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    Raccourci raccourci;
    // The range is checked before the cast, because quint16 would wrap silently: 65585 would turn
    // into 49, another key.
    raccourci.codeTouche = static_cast<quint16>(
        DecodageJSON::requis(objet, u"codeTouche", [](const QJsonValue &v) { return entierBorne(v, 0, 0xFFFF); }));
    raccourci.modificateurs.brut = DecodageJSON::requis(objet, u"modificateurs", DecodageJSON::entier);
    raccourci.caractere = DecodageJSON::optionnel(objet, u"caractere", DecodageJSON::texte);
    return raccourci;
}

QByteArray Raccourci::encoder() const
{
    JSONEncoder compact;
    compact.indente = false;
    return compact.encoder(versJSON());
}

Raccourci Raccourci::decoder(const QByteArray &octets)
{
    // Nothing is caught here, so a decoding error goes up to the caller.
    return depuisJSON(DecodageJSON::lire(octets));
}

size_t qHash(const Raccourci &raccourci, size_t graine)
{
    // has_value is hashed as well, because value_or alone would make a missing character look like
    // an empty one.
    return qHashMulti(graine, raccourci.codeTouche, raccourci.modificateurs.brut, raccourci.caractere.has_value(),
                      raccourci.caractere.value_or(QString()));
}

} // namespace corvane
