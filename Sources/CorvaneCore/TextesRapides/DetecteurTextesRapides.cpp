/*
 * Recognises a quick text's word at the moment its last character is typed. The constructor builds
 * a key per word and groups the words by the key of their last character; recevoir then feeds a
 * short sliding buffer and compares its tail with one group only. The buffer exists as typed text
 * and as keys, with caracteres_ holding the offsets into both, so all three must change together.
 * debutConnu_ tells whether the front of the buffer is a real starting point or the result of
 * trimming.
 */
#include "CorvaneCore/TextesRapides/DetecteurTextesRapides.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <numeric>

namespace corvane {

namespace {

// La clé d'un caractère perçu : en minuscules, sous sa forme canonique composée. Les mots et le
// tampon passent par elle, caractère par caractère, pour se comparer à l'identique.
void ajouterCle(QString &cles, QStringView caractere)
{
    // Shortcut for a single ASCII character, which lowercasing handles alone because composition
    // leaves it unchanged.
    if (caractere.size() == 1 && caractere[0].unicode() < 0x80) {
        cles += caractere[0].toLower();
        return;
    }
    cles += caractere.toString().toLower().normalized(QString::NormalizationForm_C);
}

// Groups are inserted and looked up with this same ordering; using a different one in either place
// would break the binary searches.
bool avantDerniere(QStringView a, QStringView b)
{
    return a < b;
}

} // namespace

DetecteurTextesRapides::DetecteurTextesRapides(const QList<TexteRapide> &textes)
{
    QList<TexteRapide> gardes;
    std::vector<qsizetype> longueurs;
    for (const TexteRapide &texte : textes) {
        // erreurDeForme also rejects an empty word, so each kept word has at least one character
        // and a last key.
        if (texte.actif && !texte.erreurDeForme()) {
            gardes.append(texte);
            longueurs.push_back(Texte::longueur(texte.mot));
        }
    }
    // Indices are sorted rather than texts, which keeps gardes and longueurs aligned. The stable
    // sort preserves the given order between equal lengths.
    std::vector<std::size_t> ordre(static_cast<std::size_t>(gardes.size()));
    std::iota(ordre.begin(), ordre.end(), std::size_t{0});
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&](std::size_t a, std::size_t b) { return longueurs[a] > longueurs[b]; });

    for (const std::size_t i : ordre) {
        const TexteRapide &texte = gardes.at(static_cast<qsizetype>(i));
        QString cle;
        QString derniere;
        for (const QStringView caractere : Texte::caracteres(texte.mot)) {
            // Cleared on each turn, so after the loop derniere holds the key of the last character
            // alone: « ;Bj » gives the key « ;bj » and the last key « j ».
            derniere.clear();
            ajouterCle(derniere, caractere);
            cle += derniere;
        }
        const qsizetype indice = textes_.size();
        textes_.append(texte);
        clesMots_.push_back(cle);
        longueurs_.push_back(longueurs[i]);
        auto groupe = std::lower_bound(groupes_.begin(), groupes_.end(), derniere,
                                       [](const Groupe &g, const QString &d) { return avantDerniere(g.derniere, d); });
        if (groupe == groupes_.end() || groupe->derniere != derniere)
            groupe = groupes_.insert(groupe, Groupe{derniere, {}});
        // Indices are added in the order of textes_, so each group also lists its longest words
        // first.
        groupe->indices.push_back(indice);
    }
    // The sort puts the longest word in front; if it has 4 characters, the buffer holds 5.
    longueurMax_ = longueurs_.empty() ? 1 : longueurs_.front() + 1;
}

QStringList DetecteurTextesRapides::tampon() const
{
    QStringList resultat;
    for (std::size_t i = 0; i < caracteres_.size(); ++i) {
        const qsizetype fin = i + 1 < caracteres_.size() ? caracteres_[i + 1].debut : tampon_.size();
        resultat.append(tampon_.mid(caracteres_[i].debut, fin - caracteres_[i].debut));
    }
    return resultat;
}

void DetecteurTextesRapides::oublier()
{
    vider();
}

void DetecteurTextesRapides::vider()
{
    tampon_.clear();
    cles_.clear();
    caracteres_.clear();
    // An empty buffer normally counts as the start of a word. A caller that empties it because
    // characters were dropped must set this back to false afterwards.
    debutConnu_ = true;
}

void DetecteurTextesRapides::ajouter(QStringView caractere)
{
    // The offsets are read before the two appends, so they mark where this character begins.
    caracteres_.push_back(Caractere{tampon_.size(), cles_.size(), Texte::estBlanc(Texte::premierPoint(caractere))});
    tampon_ += caractere;
    ajouterCle(cles_, caractere);
}

// nombre must be smaller than the number of buffered characters, because the first kept one is
// dereferenced. recevoir empties the buffer itself in the other case.
void DetecteurTextesRapides::retirerDevant(qsizetype nombre)
{
    if (nombre <= 0)
        return;
    const auto premierGarde = caracteres_.begin() + nombre;
    const qsizetype debut = premierGarde->debut, debutCle = premierGarde->debutCle;
    caracteres_.erase(caracteres_.begin(), premierGarde);
    // Offsets are shifted by what is about to be cut from each string; the two amounts can differ,
    // as a key may not have the length of its character.
    for (Caractere &c : caracteres_) {
        c.debut -= debut;
        c.debutCle -= debutCle;
    }
    tampon_.remove(0, debut);
    cles_.remove(0, debutCle);
    debutConnu_ = false;
}

std::optional<TexteRapide> DetecteurTextesRapides::recevoir(const ToucheFrappe &touche)
{
    switch (touche.cas) {
    case ToucheFrappe::Cas::rien:
        return std::nullopt;
    case ToucheFrappe::Cas::remiseAZero:
        vider();
        return std::nullopt;
    case ToucheFrappe::Cas::effacement:
        if (!caracteres_.empty()) {
            tampon_.truncate(caracteres_.back().debut);
            cles_.truncate(caracteres_.back().debutCle);
            caracteres_.pop_back();
        }
        return std::nullopt;
    case ToucheFrappe::Cas::texte:
        break;
    }

    const std::vector<QStringView> arrivee = Texte::caracteres(touche.caracteres);
    if (arrivee.empty())
        return std::nullopt;
    // Seuls les derniers caractères peuvent rester : une longue saisie d'un coup ne grossit pas le tampon.
    const auto nombreArrivee = static_cast<qsizetype>(arrivee.size());
    const qsizetype gardes = std::min(nombreArrivee, longueurMax_);
    const qsizetype avant = static_cast<qsizetype>(caracteres_.size());
    // With a limit of 5 and 5 characters buffered, one new character drops 1 from the front. If 7
    // arrive at once, 5 are kept and the whole old buffer goes.
    const qsizetype enTrop = avant + gardes - longueurMax_;
    if (enTrop > 0) {
        if (enTrop >= avant) {
            vider();
            debutConnu_ = false;
        } else {
            retirerDevant(enTrop);
        }
    }
    if (gardes < nombreArrivee)
        debutConnu_ = false;
    for (qsizetype i = nombreArrivee - gardes; i < nombreArrivee; ++i)
        ajouter(arrivee[static_cast<std::size_t>(i)]);

    // Seuls les mots qui finissent par la clé du dernier caractère peuvent correspondre.
    const QStringView derniere = QStringView(cles_).mid(caracteres_.back().debutCle);
    // Tested once per call, for words ending at the last character received. derniere is a view
    // into cles_, so it is valid only until the buffer is emptied.
    const auto groupe = std::lower_bound(groupes_.begin(), groupes_.end(), derniere,
                                         [](const Groupe &g, QStringView d) { return avantDerniere(g.derniere, d); });
    if (groupe == groupes_.end() || groupe->derniere != derniere)
        return std::nullopt;

    const auto t = static_cast<qsizetype>(caracteres_.size());
    for (const qsizetype i : groupe->indices) {
        const qsizetype n = longueurs_[static_cast<std::size_t>(i)];
        if (t < n)
            continue;
        const Caractere &premier = caracteres_[static_cast<std::size_t>(t - n)];
        if (QStringView(cles_).mid(premier.debutCle) != clesMots_[static_cast<std::size_t>(i)])
            continue;
        // With « ;bj » (n = 3), a buffer of « x;bj » fails because « x » is not blank. When the
        // word fills the buffer, debutConnu_ decides: after trimming and then erasing, the
        // character before it may be lost, and the match is refused.
        const bool debutDeMot = t > n ? caracteres_[static_cast<std::size_t>(t - n - 1)].blanc : debutConnu_;
        if (!debutDeMot)
            continue;
        // Emptied so that the word just recognised cannot be matched again and the next character
        // starts afresh.
        vider();
        return textes_.at(i);
    }
    return std::nullopt;
}

} // namespace corvane
