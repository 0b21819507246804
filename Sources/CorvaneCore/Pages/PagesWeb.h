#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// Raisonner sur les adresses des pages : leur clé d'identité, leurs formes courtes et la
// reconnaissance d'une adresse tapée. Fonctions pures, de n'importe quel fil.
namespace corvane::PagesWeb {

// Les schémas des pages qu'on propose et qu'on ouvre : « http » et « https ».
const QSet<QString> &schemas();

// Deux adresses sont la même page exactement quand leurs clés sont égales : hôte en minuscules
// sans « www. », port, chemin encodé sans « / » finaux, requête encodée non vide.
QString cle(const Adresse &url);
// L'hôte en minuscules sans « www. » ; vide sans hôte.
QString site(const Adresse &url);
// Hôte, port et chemin décodé, sans schéma, requête ni fragment.
QString adresseAffichee(const Adresse &url);
// Un texte qui contient une adresse, sans schéma, « www. », requête ni fragment.
QString sansParametres(QStringView texte);
// Schéma web et hôte non vide.
bool estOuvrable(const Adresse &url);
// Un hôte (en minuscules) qu'un utilisateur peut vouloir dire en le tapant.
bool estHoteValide(QStringView hote, bool avecPort);
// L'adresse que désigne un texte tapé, ou rien quand ce n'en est pas une.
std::optional<Adresse> adresseTapee(QStringView texte);

} // namespace corvane::PagesWeb
