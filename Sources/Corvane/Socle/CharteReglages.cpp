#include "Corvane/Socle/CharteReglages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace corvane {

namespace {

// Le fil principal seul lit et change l'apparence.
struct EtatApparence
{
    Apparence suivie = Apparence::claire;
    std::optional<Apparence> imposee;
};

EtatApparence &etat()
{
    static EtatApparence unique;
    return unique;
}

void changer(const std::function<void(EtatApparence &)> &modifier)
{
    const Apparence avant = CharteReglages::apparence();
    modifier(etat());
    const Apparence apres = CharteReglages::apparence();
    if (apres != avant)
        Q_EMIT CharteReglages::avis().changee(apres);
}

// Un lien écrit : le bleu du choix en clair, plus clair en sombre, où celui du choix ne se lit pas sur les fonds.
constexpr CouleurCharte lien = CouleurCharte({0x1F2FB8, 1}, {0x8C9BFF, 1});

const char *const proprieteHabillee = "pimletHabilleeParLaCharte";

bool habillee(const QWidget *vue)
{
    return vue->property(proprieteHabillee).toBool();
}

void poser(QWidget *vue, const QPalette &teintes)
{
    vue->setProperty(proprieteHabillee, true);
    vue->setPalette(teintes);
}

// Une fenêtre qui naît d'une fenêtre habillée (le menu d'un champ, une feuille, la liste d'une liste déroulante)
// prend la palette de la charte avant de se montrer : une fenêtre n'hérite pas de la palette de son parent, et
// une liste déroulante donne à la sienne celle des menus de l'application. Ses enfants la reçoivent aussi : la
// liste dessine ses lignes avec les couleurs des menus de l'application pour celles qu'ils n'ont pas en propre.
class HabillageDesFenetres final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::Polish || !objet->isWidgetType())
            return false;
        auto *vue = static_cast<QWidget *>(objet);
        if (!vue->isWindow() || habillee(vue))
            return false;
        for (const QWidget *parent = vue->parentWidget(); parent; parent = parent->parentWidget()) {
            if (habillee(parent)) {
                const QPalette teintes = CharteReglages::palette(CharteReglages::apparence());
                poser(vue, teintes);
                for (QWidget *enfant : vue->findChildren<QWidget *>()) {
                    if (!enfant->testAttribute(Qt::WA_SetPalette))
                        poser(enfant, teintes);
                }
                break;
            }
        }
        return false;
    }
};

// Les rôles teintés d'une vue, tirés de la palette où elle se montre chaque fois que celle-ci peut avoir changé.
class TeinteSuivie final : public QObject
{
public:
    TeinteSuivie(QWidget *vue, QList<QPalette::ColorRole> roles, TeintePalette teinte)
        : QObject(vue)
        , vue_(vue)
        , roles_(std::move(roles))
        , teinte_(std::move(teinte))
    {
        vue->installEventFilter(this);
    }

    void remplacer(QList<QPalette::ColorRole> roles, TeintePalette teinte)
    {
        roles_ = std::move(roles);
        teinte_ = std::move(teinte);
    }

    void appliquer()
    {
        const QWidget *parent = vue_->isWindow() ? nullptr : vue_->parentWidget();
        const QColor couleur = teinte_(parent ? parent->palette() : QApplication::palette(vue_));
        QPalette teintes = vue_->palette();
        bool change = false;
        for (const QPalette::ColorRole role : std::as_const(roles_)) {
            for (const QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                if (teintes.color(groupe, role) != couleur || !teintes.isBrushSet(groupe, role)) {
                    teintes.setColor(groupe, role, couleur);
                    change = true;
                }
            }
        }
        // Poser une palette égale renverrait un changement de palette, et ce filtre y revient.
        if (change)
            vue_->setPalette(teintes);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == vue_) {
            switch (evenement->type()) {
            case QEvent::Polish:
            case QEvent::ParentChange:
            case QEvent::PaletteChange:
                appliquer();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    QWidget *vue_;
    QList<QPalette::ColorRole> roles_;
    TeintePalette teinte_;
};

} // namespace

QColor Teinte::couleur() const
{
    QColor resultat((rvb >> 16) & 0xFF, (rvb >> 8) & 0xFF, rvb & 0xFF);
    resultat.setAlphaF(float(std::clamp(opacite, 0.0, 1.0)));
    return resultat;
}

QColor CouleurCharte::pour(Apparence apparence) const
{
    return (apparence == Apparence::sombre ? sombre_ : clair_).couleur();
}

QColor CouleurCharte::couleur() const
{
    return pour(CharteReglages::apparence());
}

Apparence CharteReglages::apparence()
{
    return etat().imposee.value_or(etat().suivie);
}

void CharteReglages::suivre(Apparence apparence)
{
    changer([apparence](EtatApparence &e) { e.suivie = apparence; });
}

void CharteReglages::imposer(std::optional<Apparence> apparence)
{
    changer([apparence](EtatApparence &e) { e.imposee = apparence; });
}

AvisApparence &CharteReglages::avis()
{
    static AvisApparence unique;
    return unique;
}

QPalette CharteReglages::palette(Apparence apparence)
{
    // Les reliefs (clair, moyen, sombre, ombre) se déduisent du fond des boutons et de la fenêtre.
    QPalette teintes(carte.pour(apparence), fenetre.pour(apparence));
    const auto colorer = [&teintes](QPalette::ColorRole role, const QColor &couleur) {
        teintes.setColor(QPalette::All, role, couleur);
    };
    colorer(QPalette::Window, fenetre.pour(apparence));
    colorer(QPalette::WindowText, texte1.pour(apparence));
    colorer(QPalette::Base, champ.pour(apparence));
    colorer(QPalette::AlternateBase, carte.pour(apparence));
    colorer(QPalette::Text, texte1.pour(apparence));
    colorer(QPalette::PlaceholderText, texte3.pour(apparence));
    colorer(QPalette::Button, carte.pour(apparence));
    colorer(QPalette::ButtonText, texte1.pour(apparence));
    colorer(QPalette::ToolTipBase, carte.pour(apparence));
    colorer(QPalette::ToolTipText, texte1.pour(apparence));
    colorer(QPalette::Highlight, choisi.pour(apparence));
    colorer(QPalette::HighlightedText, QColor(Qt::white));
    colorer(QPalette::Link, lien.pour(apparence));
    colorer(QPalette::LinkVisited, lien.pour(apparence));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        teintes.setColor(QPalette::Disabled, role, texte3.pour(apparence));
    return teintes;
}

void CharteReglages::habiller(QWidget *fenetre)
{
    static const bool installe = [] {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(new HabillageDesFenetres(application));
        return true;
    }();
    Q_UNUSED(installe);
    poser(fenetre, palette(apparence()));
    QObject::connect(&avis(), &AvisApparence::changee, fenetre, [fenetre](Apparence nouvelle) {
        const QPalette teintes = palette(nouvelle);
        fenetre->setPalette(teintes);
        // Les fenêtres nées d'elle et leurs enfants ne reçoivent pas sa palette.
        for (QWidget *vue : fenetre->findChildren<QWidget *>()) {
            if (habillee(vue))
                vue->setPalette(teintes);
        }
    });
}

Apparence CharteReglages::apparenceDe(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? Apparence::sombre : Apparence::claire;
}

void CharteReglages::teinter(QWidget *vue, const QList<QPalette::ColorRole> &roles, TeintePalette teinte)
{
    TeinteSuivie *suivie = nullptr;
    for (QObject *enfant : vue->children()) {
        if ((suivie = dynamic_cast<TeinteSuivie *>(enfant)))
            break;
    }
    if (suivie)
        suivie->remplacer(roles, std::move(teinte));
    else
        suivie = new TeinteSuivie(vue, roles, std::move(teinte));
    suivie->appliquer();
}

void CharteReglages::repeindre(QWidget *vue)
{
    QObject::connect(&avis(), &AvisApparence::changee, vue, [vue] {
        vue->update();
        for (QWidget *enfant : vue->findChildren<QWidget *>())
            enfant->update();
    });
}

} // namespace corvane
