#include "AidesKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QPainter>
#include <QTextLayout>

#include <optional>

#include <gtest/gtest.h>

using namespace corvane;
using namespace kit;
using namespace Qt::StringLiterals;

namespace {

// Les lignes d'un texte replié à cette largeur, comme le dessin d'un texte qui va à la ligne les coupe.
QStringList lignesTypographie(const QString &texte, const QFont &police, qreal largeur)
{
    QTextLayout mise(texte, police);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    mise.setTextOption(option);
    QStringList lignes;
    mise.beginLayout();
    for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
        ligne.setLineWidth(largeur);
        lignes.append(texte.mid(ligne.textStart(), ligne.textLength()));
    }
    mise.endLayout();
    return lignes;
}

// Une ligne qui commence par une ponctuation haute ou un guillemet fermant, ou finit sur un guillemet ouvrant.
bool coupeTypographie(const QStringList &lignes)
{
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        QString ligne = lignes[i];
        while (ligne.endsWith(u' '))
            ligne.chop(1);
        if (i + 1 < lignes.size() && ligne.endsWith(u'«'))
            return true;
        if (i > 0 && !ligne.isEmpty() && QStringView(u";:!?»").contains(ligne.front()))
            return true;
    }
    return false;
}

QImage dessinTypographie(const QString &texte, const QFont &police, QColor couleur, QSize taille)
{
    QImage image(taille, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    peintre.setPen(couleur);
    peintre.setFont(police);
    peintre.drawText(QRectF(QPointF(0, 0), QSizeF(taille)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texte);
    return image;
}

const QString texteTypographie =
    u"Telegram demande au lancement « Restaurer les fenêtres ? », répondez « Toujours ». Pour une recherche : "
    u"« yt chats » ouvrira la page avec « chats » ; voilà !"_s;

} // namespace

// Le texte mis en page change seulement en français, et seulement les espaces qui séparent « » et ; : ! ? de leur
// mot.
TEST(Typographie, LeFrancaisColleSesGuillemetsEtSaPonctuationHaute)
{
    const QString insecable(QChar(0x00A0));
    EXPECT_EQ(Localisation::pourLaMiseEnPage(u"répondez « Toujours » : oui ; non ! bien ?"_s, LangueInterface::fr),
              u"répondez «%1Toujours%1»%1: oui%1; non%1! bien%1?"_s.arg(insecable));
    EXPECT_EQ(Localisation::pourLaMiseEnPage(u"https://exemple.fr, a:b"_s, LangueInterface::fr),
              u"https://exemple.fr, a:b"_s);
    for (const LangueInterface langue : toutesLesLangues) {
        if (langue != LangueInterface::fr) {
            EXPECT_EQ(Localisation::pourLaMiseEnPage(texteTypographie, langue), texteTypographie);
        }
    }
}

// Un texte des réglages étroit : replié tel quel, il coupait avant « » » ou après « « » ; il se dessine mis en page,
// et aucune largeur ne le coupe plus ainsi. Le texte de la vue, lui, reste celui de la table.
TEST(Typographie, UnTexteEtroitDesReglagesNeCoupePasLesGuillemets)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    QFont police;
    police.setPixelSize(13);
    const QString mis = Localisation::pourLaMiseEnPage(texteTypographie);
    std::optional<int> fautive;
    for (int largeur = 40; largeur <= 420; ++largeur) {
        if (!fautive && coupeTypographie(lignesTypographie(texteTypographie, police, largeur)))
            fautive = largeur;
        EXPECT_FALSE(coupeTypographie(lignesTypographie(mis, police, largeur)))
            << largeur << " : " << lignesTypographie(mis, police, largeur).join(u" | "_s).toStdString();
    }
    ASSERT_TRUE(fautive.has_value());

    TexteReglages texte(texteTypographie, police, CharteReglages::texte1);
    disposerKit(texte, *fautive);
    EXPECT_EQ(texte.texte(), texteTypographie);
    EXPECT_EQ(texte.accessibleName(), texteTypographie);
    QImage vue(texte.size(), QImage::Format_ARGB32_Premultiplied);
    vue.fill(Qt::transparent);
    texte.render(&vue, {}, {}, QWidget::DrawChildren);
    const QColor couleur = CharteReglages::texte1.couleur();
    EXPECT_EQ(vue, dessinTypographie(mis, police, couleur, texte.size()));
    EXPECT_NE(vue, dessinTypographie(texteTypographie, police, couleur, texte.size()));
    EXPECT_EQ(texte.height(), texte.heightForWidth(*fautive));
}
