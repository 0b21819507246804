/*
 * Turns an answer into a bounded list of display pieces. depuis first limits the text it reads,
 * has MarkdownSimple split it into blocks, then passes each block or list item through morceaux,
 * so that long ones become several pieces. Both limits set tronquee, and reaching the piece limit
 * ends the work at once.
 */
#include "CorvaneCore/Assistant/ApercuReponse.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

QList<std::pair<QString, bool>> ApercuReponse::morceaux(QStringView texte, qsizetype max)
{
    // With a maximum of 1, a surrogate pair would give a cut of length 0 and the loop would never
    // advance.
    max = std::max<qsizetype>(max, 2);
    QList<std::pair<QString, bool>> resultat;
    qsizetype debut = 0;
    bool apresRetour = false;
    while (true) {
        const QStringView reste = texte.sliced(debut);
        // debut may equal the size of the text: with a maximum of 3, "abc\n" gives "abc", then an
        // empty piece that follows a line break.
        if (reste.size() <= max) {
            resultat.append({reste.toString(), apresRetour});
            return resultat;
        }
        // Une fin de ligne juste après `max` caractères laisse encore un morceau plein.
        const qsizetype fin = reste.first(max + 1).lastIndexOf(u'\n');
        if (fin > 0) {
            resultat.append({reste.first(fin).toString(), apresRetour});
            // Skips the line break itself, which belongs to neither piece.
            debut += fin + 1;
            apresRetour = true;
        } else {
            // When the last unit kept would be the first half of a pair, the cut moves one unit
            // back and the pair opens the next piece.
            const qsizetype taille = reste[max - 1].isHighSurrogate() ? max - 1 : max;
            resultat.append({reste.first(taille).toString(), apresRetour});
            debut += taille;
            apresRetour = false;
        }
    }
}

ApercuReponse ApercuReponse::depuis(QStringView texte)
{
    ApercuReponse apercu;
    QStringView lu = texte;
    if (lu.size() > caracteresMax) {
        apercu.tronquee = true;
        lu = lu.first(caracteresMax);
        // Cutting at a line end keeps a half line from being read as Markdown; one line longer
        // than the limit is cut within itself, without splitting a pair.
        if (const qsizetype fin = lu.lastIndexOf(u'\n'); fin > 0)
            lu = lu.first(fin);
        else if (lu.back().isHighSurrogate())
            lu.chop(1);
    }
    const QList<BlocMarkdown> blocs = MarkdownSimple::blocs(lu);
    const auto ajouter = [&apercu](PieceReponse piece) {
        // The flag is set when a piece is refused, not when the list fills up: exactly 200 pieces
        // still count as a whole answer.
        if (apercu.pieces.size() >= piecesMax) {
            apercu.tronquee = true;
            return false;
        }
        apercu.pieces.append(std::move(piece));
        return true;
    };
    // Les morceaux d'un texte, le premier marqué comme tel.
    const auto ajouterTexte = [&ajouter](PieceReponse modele, QStringView texte) {
        for (auto &[morceau, apresRetour] : morceaux(texte)) {
            PieceReponse piece = modele;
            piece.apresRetour = apresRetour;
            piece.texte = std::move(morceau);
            if (!ajouter(std::move(piece)))
                return false;
            // Changed only after the first piece is added, so later pieces of the same item carry
            // no marker and are not flagged as first.
            modele.premiere = false;
            modele.marque.clear();
        }
        return true;
    };
    for (qsizetype rang = 0; rang < blocs.size(); ++rang) {
        const BlocMarkdown &bloc = blocs[rang];
        // Carries what the pieces of a block share; rang ties them back to that block.
        const PieceReponse modele{bloc.genre, bloc.niveau, rang, 0, true, false, {}, {}};
        switch (bloc.genre) {
        case BlocMarkdown::Genre::liste:
            for (qsizetype i = 0; i < bloc.elements.size(); ++i) {
                PieceReponse element = modele;
                element.element = i;
                element.marque = u"•"_s;
                if (bloc.debut) {
                    // Un numéro hors des entiers : l'élément se montre sans numéro.
                    const auto numero = MarkdownSimple::numeroElement(bloc.debut, i);
                    element.marque = numero ? QString::number(*numero) + u'.' : QString();
                }
                // A refusal comes back through ajouterTexte as false, and by then tronquee is
                // already set, so the preview can be returned as it stands.
                if (!ajouterTexte(std::move(element), bloc.elements[i]))
                    return apercu;
            }
            break;
        case BlocMarkdown::Genre::separateur:
            if (!ajouter(modele))
                return apercu;
            break;
        case BlocMarkdown::Genre::titre:
        case BlocMarkdown::Genre::paragraphe:
        case BlocMarkdown::Genre::code:
        case BlocMarkdown::Genre::citation:
            if (!ajouterTexte(modele, bloc.texte))
                return apercu;
            break;
        }
    }
    return apercu;
}

} // namespace corvane
