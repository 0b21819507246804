// Lecture des réponses de l'assistant : aucun texte ne doit planter, et les blocs et les segments restent cohérents.
#include "CorvaneCore/Assistant/MarkdownSimple.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    const QList<BlocMarkdown> blocs = MarkdownSimple::blocs(texte);
    for (const BlocMarkdown &bloc : blocs) {
        switch (bloc.genre) {
        case BlocMarkdown::Genre::titre:
            if (bloc.niveau < 1 || bloc.niveau > 6)
                std::abort();
            break;
        case BlocMarkdown::Genre::liste:
            if (bloc.elements.isEmpty())
                std::abort();
            for (qsizetype i = 0; i < bloc.elements.size(); ++i)
                (void)MarkdownSimple::numeroElement(bloc.debut, i);
            break;
        case BlocMarkdown::Genre::paragraphe:
        case BlocMarkdown::Genre::citation:
            // Un paragraphe n'est jamais vide ; ses lignes sont rognées.
            if (bloc.genre == BlocMarkdown::Genre::paragraphe && bloc.texte.isEmpty())
                std::abort();
            break;
        case BlocMarkdown::Genre::code:
        case BlocMarkdown::Genre::separateur:
            break;
        }
    }
    // Deux lectures du même texte donnent les mêmes blocs.
    if (MarkdownSimple::blocs(texte) != blocs)
        std::abort();

    // La lecture en ligne n'ajoute aucun caractère, et ne fait lien que d'une adresse qu'on peut suivre.
    qsizetype longueur = 0;
    for (const SegmentMarkdown &segment : MarkdownSimple::enLigne(texte)) {
        longueur += segment.texte.size();
        if (segment.texte.isEmpty())
            std::abort();
        if (segment.lien && MarkdownSimple::lienSuivable(*segment.lien) != segment.lien)
            std::abort();
    }
    if (longueur > texte.size())
        std::abort();
    return 0;
}
