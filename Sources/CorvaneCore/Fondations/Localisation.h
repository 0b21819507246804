#pragma once

#include "CorvaneCore/Fondations/Langues.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <mutex>

namespace corvane {

// Les textes d'une langue : la traduction de chaque texte français.
struct PaquetTextes
{
    LangueInterface langue = langueReference;
    QHash<QString, QString> traductions;

    // La traduction, ou le texte français lui-même quand la table n'en a pas : le français sert de
    // repli à toutes les langues.
    QString traduire(QStringView francais) const;

    // Une table JSON { "texte français" : "traduction" }. Illisible, elle donne un paquet vide ;
    // une valeur qui n'est pas un texte est ignorée.
    static PaquetTextes depuisJSON(LangueInterface langue, const QByteArray &json);
};

// La langue de l'interface et ses textes. Une seule instance pour le programme, `partagee()` ;
// elle vit sur le fil principal et y annonce ses changements. Les essais en posent une autre le temps
// d'une portée avec `RemplacementLocalisation`.
//
// Chercher un texte : toujours sous cette forme, le texte français écrit en littéral à l'appel.
//
//     Localisation::texte(u"Le fichier %1 est illisible.").arg(chemin)
//     Localisation::texteCompte(u"%1 fenêtre", u"%1 fenêtres", nombre).arg(nombre)
//
// Le texte français, marques comprises, est la clé des tables Ressources/Textes/<code>.json ; un essai
// relève chaque appel dans Sources/ et échoue quand une table n'a pas la clé ou que ses marques %1, %2 …
// diffèrent. D'où la règle : le texte est un littéral u"…" écrit à l'appel même (jamais une variable,
// une constante ou une concaténation calculée), et l'appel s'écrit « Localisation::texte( » ou
// « Localisation::texteCompte( » tel quel. Un texte nouveau s'ajoute à l'appel et à chacune des six
// tables, traduit.
//
// La table française, fr.json, ne tient que les textes à dire autrement sur ce système (une clé qui
// nomme le Mac, ses réglages, ses applications ou ses points) ; le même essai vérifie que chacune de ses
// clés est cherchée dans Sources/ et qu'aucun texte montré, en aucune langue, ne nomme ces parties-là.
// Il vérifie aussi que chaque langue a sa typographie (les espaces avant « : ; ! ? » ne sont que
// françaises), une seule façon de s'adresser à l'utilisateur (« Sie » en allemand, « je » en
// néerlandais, « tú » en espagnol), aucun texte laissé en français, et un même mot d'exemple partout.
//
// Plusieurs valeurs s'insèrent d'un seul .arg(a, b) (textes) : enchaînées, .arg(a).arg(b) remplacerait
// un « %2 » présent dans a. Pour un compte, la forme singulière porte aussi sa marque quand 0 la
// prend (« %1 fenêtre » : « 0 fenêtre » en français).
class Localisation : public QObject
{
    Q_OBJECT

public:
    // Rien n'est annoncé à la création.
    Localisation(ChoixLangue choix, const QStringList &preferences, QObject *parent = nullptr);

    // Créée au premier usage, en automatique sur les langues préférées du système, quand le démarrage
    // ne l'a pas créée avant avec `creerPartagee`.
    static Localisation &partagee();
    // Au démarrage : l'instance partagée avec le choix enregistré et les langues préférées du système
    // (QLocale::uiLanguages()). Si elle existe déjà, elle adopte ce choix comme `choisir`.
    static Localisation &creerPartagee(ChoixLangue choixEnregistre, const QStringList &preferences);

    ChoixLangue choix() const { return choix_; }
    LangueInterface langue() const { return langue_; }
    // La langue des dates et des nombres montrés à l'utilisateur.
    QLocale locale() const;
    // Les textes de la langue en vigueur, où se font les recherches. Lisible de tout fil.
    std::shared_ptr<const PaquetTextes> paquet() const;

    // Les textes d'une langue, lus dans les ressources du programme. Une table absente ou illisible
    // donne un paquet vide, donc les textes français.
    static std::shared_ptr<const PaquetTextes> paquetPour(LangueInterface langue);
    // « :/Textes/en.json » …
    static QString cheminTable(LangueInterface langue);

    void definirChoix(ChoixLangue choix);
    // Change de textes puis annonce la nouvelle langue : qui redessine à l'annonce lit déjà les nouveaux
    // textes. Rien n'est annoncé quand c'est déjà la langue en vigueur.
    void appliquer(LangueInterface langue);
    // Fixe la langue pour ce lancement seulement (les préférences ne sont pas écrites).
    void imposer(LangueInterface langue);
    // Un nouveau choix de l'utilisateur, déjà enregistré par l'appelant dans les préférences.
    void choisir(ChoixLangue choix, const QStringList &preferences);

    // Le texte dans la langue de l'interface (voir plus haut). Utilisable de tout fil.
    template <std::size_t N>
    static QString texte(const char16_t (&francais)[N])
    {
        return partagee().paquet()->traduire(QStringView(francais));
    }
    // La forme singulière ou plurielle selon `nombre` et la langue en vigueur, puis traduite.
    template <std::size_t N, std::size_t M>
    static QString texteCompte(const char16_t (&singuliere)[N], const char16_t (&plurielle)[M], qint64 nombre)
    {
        const auto textes = partagee().paquet();
        return textes->traduire(singulier(textes->langue, nombre) ? QStringView(singuliere) : QStringView(plurielle));
    }

    // Un texte qui va entre les guillemets de la langue en vigueur : ses propres guillemets passent à l'autre paire
    // de sa typographie (« … » et “ … ” en français, “ … ” et ‘ … ’ en anglais…), pour ne jamais doubler la paire.
    // Un fermant suivi d'une lettre est une apostrophe : il reste.
    static QString citation(const QString &texte);

    // Le texte tel qu'il se met en page dans cette langue, pour le seul dessin : en français, « » restent avec leur
    // contenu et aucune ligne ne commence par ; : ! ? ou », l'espace simple qui les sépare devenant insécable (de même
    // largeur). Le texte lui-même, clé des tables et contenu des rapports, des fichiers et du presse-papiers, ne change
    // pas. Les autres langues le gardent tel quel.
    static QString pourLaMiseEnPage(const QString &texte, LangueInterface langue);
    // Dans la langue en vigueur.
    static QString pourLaMiseEnPage(const QString &texte);

Q_SIGNALS:
    void choixChange(corvane::ChoixLangue choix);
    void langueChangee(corvane::LangueInterface langue);

private:
    friend class RemplacementLocalisation;
    // Pose `instance` (ou rien) comme instance partagée et rend la précédente.
    static Localisation *echangerPartagee(Localisation *instance);

    ChoixLangue choix_;
    LangueInterface langue_;
    mutable std::mutex verrouPaquet_;
    std::shared_ptr<const PaquetTextes> paquet_;
};

// Le temps de sa vie, une localisation de la langue donnée tient lieu d'instance partagée ; la
// précédente revient, intacte, à sa destruction. Sert aux essais, qui choisissent leur langue sans
// toucher à celle des autres. Fil principal ; les remplacements s'emboîtent et se défont dans l'ordre
// inverse, sans recherche de texte en cours sur un autre fil.
class RemplacementLocalisation
{
public:
    explicit RemplacementLocalisation(LangueInterface langue);
    ~RemplacementLocalisation();
    RemplacementLocalisation(const RemplacementLocalisation &) = delete;
    RemplacementLocalisation &operator=(const RemplacementLocalisation &) = delete;

    // L'instance posée : un essai peut y changer de langue.
    Localisation &localisation() { return localisation_; }

private:
    Localisation localisation_;
    Localisation *precedente_;
};

} // namespace corvane
