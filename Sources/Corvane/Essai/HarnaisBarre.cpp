// La barre du programme démarré pour une vérification, et les relevés en lignes de ce qu'elle montre, d'un
// arbre de vues et d'un menu.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Essai/RapportBarre.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Socle/ElementMenu.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "Plateforme/Systeme.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Le texte d'une étiquette tel qu'une personne le lit : un texte riche ou Markdown sans ses balises.
QString texteLu(const QLabel &etiquette)
{
    const QString texte = etiquette.text();
    switch (etiquette.textFormat()) {
    case Qt::PlainText:
        return texte;
    case Qt::MarkdownText: {
        QTextDocument document;
        document.setMarkdown(texte);
        return document.toPlainText();
    }
    case Qt::RichText:
    case Qt::AutoText:
        break;
    }
    if (etiquette.textFormat() == Qt::AutoText && !Qt::mightBeRichText(texte))
        return texte;
    QTextDocument document;
    document.setHtml(texte);
    return document.toPlainText();
}

// Le texte d'une vue qui en montre un : champ, zone de texte, étiquette ; aucun pour les autres.
std::optional<QString> texteDe(const QWidget &vue)
{
    if (const auto *champ = qobject_cast<const QLineEdit *>(&vue))
        return champ->text();
    if (const auto *zone = qobject_cast<const QTextEdit *>(&vue))
        return zone->toPlainText();
    if (const auto *zone = qobject_cast<const QPlainTextEdit *>(&vue))
        return zone->toPlainText();
    if (const auto *etiquette = qobject_cast<const QLabel *>(&vue))
        return texteLu(*etiquette);
    return std::nullopt;
}

// Le nom de la classe sans son espace de noms.
QString nomClasse(const QWidget &vue)
{
    const QString nom = QString::fromLatin1(vue.metaObject()->className());
    const qsizetype separation = nom.lastIndexOf(u"::");
    return separation < 0 ? nom : nom.mid(separation + 2);
}

} // namespace

QCoro::Task<PortApplication *> ModeEssai::barrePrete(ProgrammeEssai &programme, const QString &serviceCle) const
{
    PortApplication &application = programme.demarrer({.essai = true, .serviceCle = serviceCle});
    const plateforme::Systeme &systeme = programme.systeme();
    const plateforme::Duree debut = systeme.horloge->depuisDemarrageAvecVeille();
    application.pagesWeb().rafraichirSiBesoin(false);
    // Les deux sources lues une fois, ou 10 s passées : on continue avec ce qu'elles ont.
    while ((!application.applis().derniereLecture() || !application.pagesWeb().derniereLecture()) &&
           systeme.horloge->depuisDemarrageAvecVeille() - debut < 10s)
        co_await systeme.planificateur->attendre(100ms);
    ecrire(u"catalogue : "_s + QString::number(application.applis().applis().size()) + u" applis, "_s +
           QString::number(application.pagesWeb().pages().size()) + u" pages web"_s);
    co_return &application;
}

void ModeEssai::decrire(const ControleurBarre &barre)
{
    const PanneauBarre &panneau = barre.panneau();
    const QWidget *hote = panneau.contenu();
    const QScreen *ecran = panneau.screen();
    ecrire(u"barre "_s + cadre(QRectF(panneau.cadreVisible())) + u", contenu "_s +
           (hote ? cadre(QRectF(hote->geometry())) : cadre(std::nullopt)) + u", écran "_s +
           (ecran ? cadre(QRectF(ecran->availableGeometry())) : cadre(std::nullopt)));
    const ModeleBarre &modele = barre.modele();
    ecrire(u"saisie « "_s + modele.saisie() + u" » : "_s + QString::number(modele.resultats().size()) +
           u" résultats, choisi n° "_s + QString::number(modele.selection() + 1));
    RapportBarre::ecrireSections(modele.sections(), false);
}

void ModeEssai::inventorier(const QWidget &vue, int profondeur)
{
    if (profondeur > 12)
        return;
    QString ligne = QString(2 * profondeur, u' ') + nomClasse(vue) + u' ' + cadre(QRectF(vue.geometry()));
    // Cachée d'elle-même, pas seulement jamais montrée.
    if (vue.isHidden() && vue.testAttribute(Qt::WA_WState_ExplicitShowHide))
        ligne += u" cachée"_s;
    if (const std::optional<QString> texte = texteDe(vue))
        ligne += u" « "_s + Texte::prefixe(*texte, 40).toString() + u" »"_s;
    ecrire(ligne);
    for (const QWidget *enfant : vue.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        inventorier(*enfant, profondeur + 1);
}

QStringList ModeEssai::inventaire(const QMenu &menu, const QString &retrait)
{
    QStringList lignes;
    for (const QAction *element : menu.actions()) {
        // Une séparation titrée est l'en-tête d'une section.
        if (element->isSeparator()) {
            lignes.append(element->text().isEmpty() ? retrait + u"—"_s : retrait + u'[' + element->text() + u']');
            continue;
        }
        // Un titre de section posé par `garnir` : une entrée grisée marquée comme telle.
        if (element->property(ElementMenu::proprieteSection).toBool()) {
            lignes.append(retrait + u'[' + element->text() + u']');
            continue;
        }
        QString ligne = retrait;
        if (element->isCheckable() && element->isChecked())
            ligne += u"✓ "_s;
        ligne += element->text();
        // Le sous-titre d'une entrée, que le menu montre au survol.
        if (!element->statusTip().isEmpty())
            ligne += u" ("_s + element->statusTip() + u')';
        const QMenu *sousMenu = element->menu();
        // Une entrée qui ne peut rien faire est grisée.
        if (!sousMenu && !element->isEnabled())
            ligne += u" [inactif]"_s;
        lignes.append(ligne);
        if (sousMenu)
            lignes += inventaire(*sousMenu, retrait + u"    "_s);
    }
    return lignes;
}

} // namespace corvane
