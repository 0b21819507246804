// Les images des vues du mode de vérification : une vue posée dans une fenêtre jamais montrée, laissée se
// stabiliser, puis dessinée sur un fond opaque et écrite en PNG.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Reglages/FenetreSimple.h"

#include <QCoroTimer>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Une vue jamais montrée n'a pas encore disposé ses enfants : on le lui fait faire, de haut en bas.
void disposer(QWidget &vue)
{
    vue.ensurePolished();
    QCoreApplication::sendPostedEvents(&vue, QEvent::LayoutRequest);
    // Refaite même déjà faite : une fenêtre cachée ne se redispose pas d'elle-même quand on change sa taille.
    if (QLayout *disposition = vue.layout()) {
        disposition->invalidate();
        disposition->activate();
    }
    // Une fenêtre jamais montrée garde ses changements de taille pour son affichage : ses zones défilantes
    // décideraient de leurs barres sur leur première taille.
    if (vue.testAttribute(Qt::WA_PendingResizeEvent)) {
        vue.setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent taille(vue.size(), QSize());
        QCoreApplication::sendEvent(&vue, &taille);
    }
    for (QWidget *enfant : vue.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disposer(*enfant);
}

// Le gris opaque sous l'image : celui de l'apparence de la vue (l'apparence imposée passe par la palette de
// toute l'application), 0,14 en sombre, 0,96 en clair.
QColor fond(const QWidget &vue)
{
    const double blanc = vue.palette().color(QPalette::Window).lightness() < 128 ? 0.14 : 0.96;
    return QColor::fromRgbF(float(blanc), float(blanc), float(blanc), 1.0f);
}

} // namespace

QCoro::Task<> ModeEssai::capturerHorsEcran(plateforme::Planificateur &planificateur, QWidget *vue,
                                           std::optional<QString> chemin, std::chrono::milliseconds attente,
                                           bool barreTransparente)
{
    // La fenêtre prend la vue et part avec elle. Sans barre de titre à effacer ici : le contenu couvre déjà
    // toute la fenêtre, la barre transparente ne change rien à l'image.
    Q_UNUSED(barreTransparente);
    auto fenetre = std::make_unique<FenetreSimple>(u"essai"_s, vue);
    // À la taille que son contenu demande, sans être centrée ni montrée.
    fenetre->resize(fenetre->sizeHint());
    disposer(*fenetre);
    // La vue vit pendant l'attente : ce qu'elle lance à son premier affichage et ce qu'elle suit se posent.
    co_await planificateur.attendre(attente);
    QWidget *contenu = fenetre->contenu();
    ecrire(u"vue "_s + (contenu ? cadre(QRectF(contenu->geometry())) : cadre(std::nullopt)) +
           u" dessinée hors écran, fenêtre visible : "_s + (fenetre->isVisible() ? u"true"_s : u"false"_s));
    capturer(contenu, chemin);
}

QCoro::Task<> ModeEssai::capturerHorsEcran(plateforme::Planificateur &planificateur, QWidget *vue,
                                           std::chrono::milliseconds attente, bool barreTransparente) const
{
    QCoro::Task<> tache = capturerHorsEcran(planificateur, vue, capture, attente, barreTransparente);
    co_await tache;
}

void ModeEssai::capturer(QWidget *vue, const std::optional<QString> &chemin)
{
    if (!vue || !chemin)
        return;
    disposer(*vue);
    const QRect bornes = vue->rect();
    // Ce que la vue dessine d'elle-même, sans le fond de sa fenêtre : ses parties transparentes le restent.
    const qreal echelle = vue->devicePixelRatioF();
    QPixmap image(bornes.size() * echelle);
    if (!image.isNull()) {
        image.setDevicePixelRatio(echelle);
        image.fill(Qt::transparent);
        vue->render(&image, QPoint(), QRegion(bornes), QWidget::DrawChildren);
    }
    if (image.isNull()) {
        ecrire(u"capture impossible"_s);
        return;
    }
    QImage opaque(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (opaque.isNull()) {
        ecrire(u"capture impossible"_s);
        return;
    }
    // Même résolution que la première : l'échelle de l'écran s'applique.
    opaque.setDevicePixelRatio(image.devicePixelRatio());
    {
        QPainter peintre(&opaque);
        // Les parties transparentes (coins arrondis, fond translucide) montrent le gris au lieu de rester vides.
        peintre.fillRect(QRectF(QPointF(0, 0), QSizeF(bornes.size())), fond(*vue));
        peintre.setCompositionMode(QPainter::CompositionMode_SourceOver);
        peintre.drawPixmap(QPointF(0, 0), image);
    }
    QByteArray png;
    {
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        if (!opaque.save(&tampon, "PNG"))
            return;
    }
    if (png.isEmpty())
        return;
    // Le dossier n'est pas créé : un chemin qui n'existe pas se dit.
    QFile fichier(*chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(png) != png.size() ||
        !fichier.flush()) {
        ecrire(u"capture non écrite : "_s + fichier.errorString());
        return;
    }
    fichier.close();
    ecrire(u"capture : "_s + *chemin + u" ("_s + QString::number(image.width()) + u"×"_s +
           QString::number(image.height()) + u')');
}

void ModeEssai::capturerEcran(const QWidget &fenetre, int hauteur, const std::optional<QString> &chemin)
{
    if (!chemin)
        return;
    constexpr int marge = 40;
    QScreen *ecran = fenetre.screen();
    const QRect montree(fenetre.geometry().topLeft(), QSize(fenetre.width(), hauteur));
    const QRect autour = ecran ? montree.adjusted(-marge, -marge, marge, marge) & ecran->geometry() : QRect();
    // Les coordonnées de la racine sont celles de l'écran, à son origine près.
    const QPixmap image = autour.isEmpty() || !fenetre.isVisible()
                              ? QPixmap()
                              : ecran->grabWindow(0, autour.x() - ecran->geometry().x(),
                                                  autour.y() - ecran->geometry().y(), autour.width(), autour.height());
    if (image.isNull()) {
        ecrire(u"capture de l'écran impossible"_s);
        return;
    }
    // Le dossier n'est pas créé : un chemin qui n'existe pas se dit.
    QFile fichier(*chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.save(&fichier, "PNG") || !fichier.flush()) {
        ecrire(u"capture de l'écran non écrite : "_s + fichier.errorString());
        return;
    }
    fichier.close();
    ecrire(u"capture de l'écran : "_s + *chemin + u" ("_s + QString::number(image.width()) + u"×"_s +
           QString::number(image.height()) + u')');
}

QString ModeEssai::chemin(const QString &capture, const QString &suffixe)
{
    const QFileInfo fichier(capture);
    // L'extension de l'adresse est celle du dernier élément du chemin, jamais celle d'un dossier.
    const QString extension = capture.endsWith(u'/') ? QString() : fichier.suffix();
    QString base = capture;
    if (!extension.isEmpty())
        base.chop(extension.size() + 1);
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + u'-' + suffixe + u'.' + (extension.isEmpty() ? u"png"_s : extension);
}

} // namespace corvane
