/*
 * Checks which lines FichiersCles::lignes yields from a key file and how each is split. Every line
 * is turned into a short text, so one list comparison covers content and order.
 */
#include "Plateforme/Linux/FichiersCles.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Qt::StringLiterals;

namespace {

// Une ligne lue, rendue lisible : « [groupe] », « clé=valeur » ou « ? » pour une autre ligne.
QString decrire(const plateforme::FichiersCles::Ligne &ligne)
{
    if (ligne.groupe)
        return u'[' + ligne.groupe->toString() + u']';
    if (ligne.cle.isEmpty())
        return u"?"_s;
    return ligne.cle.toString() + u'=' + ligne.valeur.toString();
}

TEST(FichiersCles, LignesQuiComptentRogneesDansLOrdre)
{
    // Blank and comment lines yield nothing, even when indented. An unclosed header gives the same
    // empty group as "[]". Only the first "=" splits, so Icon=a=b keeps "a=b", and the final \r is
    // trimmed.
    const QString texte = u"# commentaire\n\n  [Desktop Entry]  \nName = Bloc notes \n=sans clé\nsans egal\n"
                          u"  # retrait\n[mal fermé\n[]\nIcon=a=b\r\n"_s;
    QStringList lues;
    for (const auto &ligne : plateforme::FichiersCles::lignes(texte))
        lues.append(decrire(ligne));
    EXPECT_EQ(lues, (QStringList{u"[Desktop Entry]"_s, u"Name=Bloc notes"_s, u"?"_s, u"?"_s, u"[]"_s, u"[]"_s,
                                 u"Icon=a=b"_s}));
}

} // namespace
