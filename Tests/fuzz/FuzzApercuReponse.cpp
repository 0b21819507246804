// Ce que le volet de conversation construit d'une réponse : quelle qu'elle soit, et même répétée jusqu'à peser
// bien plus que ce que le volet lit, l'aperçu reste borné (pièces, taille de chacune, texte en tout) ; une
// réponse qui tient dans les bornes se montre en entier, exactement ses blocs.
#include "Verifier.h"

#include "CorvaneCore/Assistant/ApercuReponse.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace corvane;

namespace {

// Les pièces d'un bloc, ou d'un élément de liste, remises bout à bout.
QString recoller(const QList<PieceReponse> &pieces, qsizetype &rang)
{
    QString texte = pieces[rang].texte;
    const qsizetype bloc = pieces[rang].bloc;
    const qsizetype element = pieces[rang].element;
    for (++rang; rang < pieces.size() && pieces[rang].bloc == bloc && pieces[rang].element == element; ++rang) {
        verifier(!pieces[rang].premiere);
        if (pieces[rang].apresRetour)
            texte += u'\n';
        texte += pieces[rang].texte;
    }
    return texte;
}

void verifierEntiere(const QString &texte, const ApercuReponse &apercu)
{
    const QList<BlocMarkdown> blocs = MarkdownSimple::blocs(texte);
    qsizetype rang = 0;
    for (qsizetype b = 0; b < blocs.size(); ++b) {
        const BlocMarkdown &bloc = blocs[b];
        verifier(rang < apercu.pieces.size() && apercu.pieces[rang].bloc == b && apercu.pieces[rang].premiere);
        verifier(apercu.pieces[rang].genre == bloc.genre && apercu.pieces[rang].niveau == bloc.niveau);
        switch (bloc.genre) {
        case BlocMarkdown::Genre::liste:
            for (qsizetype i = 0; i < bloc.elements.size(); ++i) {
                verifier(rang < apercu.pieces.size() && apercu.pieces[rang].element == i);
                verifier(!apercu.pieces[rang].marque.isEmpty() ||
                         (bloc.debut && !MarkdownSimple::numeroElement(bloc.debut, i)));
                verifier(recoller(apercu.pieces, rang) == bloc.elements[i]);
            }
            break;
        case BlocMarkdown::Genre::separateur:
            verifier(apercu.pieces[rang++].texte.isEmpty());
            break;
        case BlocMarkdown::Genre::titre:
        case BlocMarkdown::Genre::paragraphe:
        case BlocMarkdown::Genre::code:
        case BlocMarkdown::Genre::citation:
            verifier(recoller(apercu.pieces, rang) == bloc.texte);
            break;
        }
    }
    verifier(rang == apercu.pieces.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    FuzzedDataProvider fournisseur(donnees, taille);
    // Le dernier octet : une fois sur huit, la réponse répétée jusqu'à dépasser de loin ce que le volet en lit.
    const int fois = fournisseur.ConsumeIntegralInRange<int>(0, 255) - 223;
    const std::string reste = fournisseur.ConsumeRemainingBytesAsString();
    const QString motif = QString::fromUtf8(reste.data(), qsizetype(reste.size()));
    const QString texte =
        fois > 0 && !motif.isEmpty()
            ? motif.repeated(std::max<qsizetype>(1, ApercuReponse::caracteresMax * fois / 8 / motif.size()))
            : motif;

    const ApercuReponse apercu = ApercuReponse::depuis(texte);
    verifier(apercu.pieces.size() <= ApercuReponse::piecesMax);
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < apercu.pieces.size(); ++i) {
        const PieceReponse &piece = apercu.pieces[i];
        verifier(piece.texte.size() <= ApercuReponse::morceauMax);
        // Jamais la moitié d'un caractère au bout d'une pièce coupée.
        if (i + 1 < apercu.pieces.size() && !apercu.pieces[i + 1].premiere && !apercu.pieces[i + 1].apresRetour)
            verifier(piece.texte.isEmpty() || !piece.texte.back().isHighSurrogate());
        verifier(i == 0 || piece.bloc >= apercu.pieces[i - 1].bloc);
        caracteres += piece.texte.size();
    }
    verifier(caracteres <= ApercuReponse::caracteresMax);
    if (texte.size() > ApercuReponse::caracteresMax)
        verifier(apercu.tronquee);
    else if (!apercu.tronquee)
        verifierEntiere(texte, apercu);
    else
        verifier(apercu.pieces.size() == ApercuReponse::piecesMax);
    return 0;
}
