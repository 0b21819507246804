#pragma once

#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "CorvaneCore/Pages/SourcePages.h"
#include "Plateforme/Defauts.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// L'accès typé aux préférences structurées, et la liste de toutes les clés du programme. Les
// interrupteurs simples se lisent et s'écrivent directement dans les préférences, sous ces clés.
// Rien n'est gardé ici, sauf un relais ou un serveur des comptes imposé : chaque lecture va aux préférences. Fil
// principal.
class Preferences
{
public:
    enum class Type
    {
        booleen,
        texte,
        textes,
        donnees
    };

    struct Cle
    {
        QStringView nom;
        Type type;
    };

    struct Cles
    {
        static constexpr QStringView accueilVu = u"accueilVu";
        static constexpr QStringView nomAssistant = u"nomAssistant";
        static constexpr QStringView raccourcisPartagesDits = u"raccourcisPartagesDits";
        static constexpr QStringView demandeAccessibiliteMontree = u"demandeAccessibiliteMontree";
        static constexpr QStringView langue = u"langue";
        static constexpr QStringView miseAJour = u"miseAJour";
        static constexpr QStringView pagesWebCoupees = u"pagesWebCoupees";
        static constexpr QStringView adressesTapeesCoupees = u"adressesTapeesCoupees";
        static constexpr QStringView sourcesPagesCoupees = u"sourcesPagesCoupees";
        static constexpr QStringView raccourci = u"raccourci";
        static constexpr QStringView essaisInstallation = u"essaisInstallation";
        static constexpr QStringView relanceMiseAJour = u"relanceMiseAJour";
        static constexpr QStringView adresseRelais = u"adresseRelais";
        static constexpr QStringView fondClassique = u"fondClassique";
    };

    // Toutes les clés du programme et le type de ce qu'elles rangent.
    static constexpr std::array<Cle, 14> toutesLesCles{{
        {Cles::accueilVu, Type::booleen},
        {Cles::nomAssistant, Type::texte},
        {Cles::raccourcisPartagesDits, Type::textes},
        {Cles::demandeAccessibiliteMontree, Type::booleen},
        {Cles::langue, Type::texte},
        {Cles::miseAJour, Type::texte},
        {Cles::pagesWebCoupees, Type::booleen},
        {Cles::adressesTapeesCoupees, Type::booleen},
        {Cles::sourcesPagesCoupees, Type::textes},
        {Cles::raccourci, Type::donnees},
        {Cles::essaisInstallation, Type::donnees},
        {Cles::relanceMiseAJour, Type::donnees},
        {Cles::adresseRelais, Type::texte},
        {Cles::fondClassique, Type::booleen},
    }};

    explicit Preferences(plateforme::Defauts &defauts);

    plateforme::Defauts &defauts() const { return defauts_; }

    // L'adresse du relais de l'assistant : celle des préférences quand son schéma est « https »
    // tel qu'écrit (« HTTPS » ne passe pas), l'adresse intégrée sinon.
    Adresse adresseRelais() const;
    static Adresse adresseRelaisProduction();
    // Un relais joué sur cette machine pour les vérifications sur ports simulés : il passe avant les
    // préférences, le temps de la vie de cet objet, sans y être écrit.
    void imposerRelais(Adresse adresse) { relaisImpose_ = std::move(adresse); }
    // Le serveur des comptes : l'adresse intégrée, sauf un serveur joué sur cette machine pour les
    // vérifications sur ports simulés, imposé comme le relais.
    Adresse adresseServeurCompte() const;
    void imposerServeurCompte(Adresse adresse) { serveurCompteImpose_ = std::move(adresse); }

    // Absent ou indécodable : rien. Écrire rien, ou un enregistrement qui ne s'encode pas, retire la clé.
    std::optional<EssaisInstallation> essaisInstallation() const;
    void definirEssaisInstallation(const std::optional<EssaisInstallation> &essais);
    std::optional<InstallationAutomatique::Relance> relanceMiseAJour() const;
    void definirRelanceMiseAJour(const std::optional<InstallationAutomatique::Relance> &relance);

    // La touche d'ouverture ; absente, indécodable ou pas valable : Option-Espace.
    Raccourci raccourci() const;
    // N'écrit rien quand la même combinaison (caractère compris) est déjà rangée.
    void definirRaccourci(const Raccourci &raccourci);

    // Les clés des avis de raccourci partagé déjà montrés, rangées triées.
    void definirRaccourcisPartagesDits(const QSet<QString> &cles);

    // Les sources de pages allumées ; la clé range celles qui sont coupées.
    QSet<SourcePages> sourcesPages() const;
    void definirSourcesPages(const QSet<SourcePages> &allumees);

    void definirChoixLangue(const ChoixLangue &choix);

    // Rien tant que l'utilisateur n'a pas choisi, ou pour une valeur inconnue.
    std::optional<ChoixMiseAJour> miseAJour() const;

private:
    template <typename Enregistrement>
    std::optional<Enregistrement> lireEnregistrement(QStringView cle) const;
    template <typename Enregistrement>
    void ecrireEnregistrement(QStringView cle, const std::optional<Enregistrement> &valeur);

    plateforme::Defauts &defauts_;
    std::optional<Adresse> relaisImpose_;
    std::optional<Adresse> serveurCompteImpose_;
};

} // namespace corvane
