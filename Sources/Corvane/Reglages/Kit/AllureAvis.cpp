/*
 * Maps each kind of notice to its mark, colour and line tone in one switch, from which ligneAvis
 * takes only the tone.
 */
#include "Corvane/Reglages/Kit/AllureAvis.h"

namespace corvane {

AllureAvis allureAvis(SorteAvis sorte)
{
    switch (sorte) {
    case SorteAvis::reussite:
        return {MarqueAvis::coche, CharteReglages::vert, DetailLigne::Ton::neutre};
    case SorteAvis::avertissement:
        return {MarqueAvis::triangle, CharteReglages::ambre, DetailLigne::Ton::ambre};
    case SorteAvis::echec:
        // Failure shares the final return with values outside the enum.
        break;
    }
    return {MarqueAvis::croix, CharteReglages::rouge, DetailLigne::Ton::erreur};
}

DetailLigne *ligneAvis(SorteAvis sorte, QWidget *parent)
{
    return new DetailLigne(QString(), allureAvis(sorte).ton, parent);
}

} // namespace corvane
