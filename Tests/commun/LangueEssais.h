#pragma once

#include <QByteArray>
#include <QtGlobal>

// Les essais parlent français, la langue des textes du code, quel que soit le shell qui les lance : sous la langue
// C, le programme parlerait anglais. Posé avant l'application Qt, qui lit les langues du système à sa création ;
// les programmes que lancent les essais en héritent. Un essai qui vérifie une autre langue la pose lui-même.
inline void parlerFrancais()
{
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANGUAGE", "fr");
}
