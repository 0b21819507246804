/*
 * Turns typed text into a metadata query and delivers the matching files through the resultats
 * signal. chercher stops the previous query, cuts the text into words and starts a new one, whose
 * progress and end notices both lead to relever. Each notice rereads the results and emits a whole
 * list, not just the additions. element filters and converts each result on the way.
 */
#include "Corvane/Barre/RechercheFichiers.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace corvane {

RechercheFichiers::RechercheFichiers(plateforme::RechercheMetadonnees &recherche, QObject *parent)
    : QObject(parent)
    , recherche_(recherche)
{}

RechercheFichiers::~RechercheFichiers()
{
    arreter();
}

const QSet<QChar> &RechercheFichiers::caracteresRetires()
{
    static const QSet<QChar> caracteres{u'*', u'?', u'\\', u'"'};
    return caracteres;
}

const QSet<QString> &RechercheFichiers::dossiersDeDependances()
{
    // Compared with whole path components, case included, so a folder named my_node_modules is not
    // excluded.
    static const QSet<QString> dossiers{u"node_modules"_s, u"__pycache__"_s, u"site-packages"_s};
    return dossiers;
}

QStringList RechercheFichiers::mots(QStringView texte)
{
    QStringList resultat;
    for (QString mot : Texte::decouperBlancs(texte)) {
        mot.removeIf([](QChar c) { return caracteresRetires().contains(c); });
        // A word made only of removed characters disappears before the count, so it does not use
        // up one of the motsMax places: « a* ? b » gives a and b.
        if (mot.isEmpty())
            continue;
        resultat.append(mot);
        if (resultat.size() == motsMax)
            break;
    }
    return resultat;
}

void RechercheFichiers::chercher(const QString &texte)
{
    arreter();
    ++generation_;
    saisieCourante_ = texte;

    const QStringList motsCherches = mots(texte);
    // Counted on the joined words, without blanks: « a b » counts 2 and is searched, « a * »
    // counts 1 and is not.
    if (Texte::longueur(motsCherches.join(QString())) < 2) {
        Q_EMIT resultats(texte, {});
        return;
    }

    // Les avis tiennent la recherche faiblement : détruite, elle n'entend plus rien.
    QPointer<RechercheFichiers> garde(this);
    plateforme::RechercheMetadonnees::Avis avis;
    avis.progression = [garde] {
        if (garde)
            garde->relever(false);
    };
    avis.fin = [garde] {
        if (garde)
            garde->relever(true);
    };
    requete_ = recherche_.demarrer(motsCherches, std::move(avis));
    if (!requete_) {
        qCCritical(Journal::barre, "La recherche de fichiers n'a pas démarré");
        arreter();
        Q_EMIT resultats(texte, {});
    }
}

void RechercheFichiers::arreter()
{
    if (!requete_)
        return;
    requete_->arreter();
    requete_.reset();
}

void RechercheFichiers::relever(bool fini)
{
    // Drops a notice that comes after arreter, or before demarrer has returned and requete_ is
    // set.
    if (!requete_)
        return;
    // Kept because a receiver may call chercher during the emission; the final arreter would then
    // stop the new query.
    const quint64 generation = generation_;
    const QString maison = recherche_.maison();
    QList<ElementFichier> fichiers;
    for (const plateforme::ElementMetadonnees &resultat : requete_->resultats(resultatsMax)) {
        if (auto fichier = element(resultat, maison))
            fichiers.append(std::move(*fichier));
    }
    // The signal passes a reference, and a receiver that starts a new search changes
    // saisieCourante_; the copy keeps the text matched to its files.
    const QString texte = saisieCourante_;
    Q_EMIT resultats(texte, fichiers);
    // Une recherche lancée pendant la livraison n'est pas celle-ci : elle continue.
    if (fini && generation_ == generation)
        arreter();
}

std::optional<ElementFichier> RechercheFichiers::element(const plateforme::ElementMetadonnees &resultat,
                                                         const QString &maison)
{
    if (resultat.chemin.isEmpty())
        return std::nullopt;
    // The final slash keeps a sibling such as /home/ab from passing for part of /home/a. Removing
    // the home prefix also means that a hidden folder above the home does not exclude its files.
    const QString prefixe = maison + u'/';
    const QString relatif = resultat.chemin.startsWith(prefixe) ? resultat.chemin.mid(prefixe.size()) : resultat.chemin;
    const QStringList composants = relatif.split(u'/', Qt::SkipEmptyParts);
    // Only the first component counts: Library/x is dropped, Documents/Library/x is kept.
    if (!composants.isEmpty() && composants.first() == u"Library"_s)
        return std::nullopt;
    for (const QString &composant : composants) {
        if (composant.startsWith(u'.') || dossiersDeDependances().contains(composant))
            return std::nullopt;
    }
    ElementFichier fichier;
    fichier.url = Adresse::depuisChemin(resultat.chemin);
    // Le nom montré seulement : un autre programme a pu le faire de contrôles ; le chemin reste tel quel.
    fichier.nom = Texte::nettoyer(resultat.nom.value_or(resultat.chemin.mid(resultat.chemin.lastIndexOf(u'/') + 1)));
    fichier.typeContenu = resultat.typeContenu;
    fichier.dernierUsage = resultat.dernierUsage;
    return fichier;
}

} // namespace corvane
