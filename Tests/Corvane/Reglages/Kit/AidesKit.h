#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QWidget>

#include "Corvane/Socle/CharteReglages.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

// Les aides des essais du kit : disposer une vue, la rendre, garder son image.
namespace kit {

inline const QString longueExplicationKit =
    u"Une explication assez longue pour ne pas tenir sur une seule ligne dans une carte étroite, ni même sur deux : "
    u"elle passe à la ligne autant qu'il le faut, jamais coupée."_s;

// Dispose la vue à cette largeur, à la hauteur que sa disposition demande.
inline void disposerKit(QWidget &vue, int largeur)
{
    const int hauteur = vue.hasHeightForWidth() ? vue.heightForWidth(largeur) : vue.sizeHint().height();
    vue.resize(largeur, std::max(hauteur, vue.minimumSizeHint().height()));
    vue.show();
    QApplication::processEvents();
    if (vue.layout())
        vue.layout()->activate();
}

// L'apparence des réglages remise en clair, quoi que l'essai ait fait.
struct ApparenceKitRemise
{
    ~ApparenceKitRemise() { CharteReglages::imposer(std::nullopt); }
};

inline void garderImageKit(const QImage &image, const QString &nom)
{
    const QString dossier = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossier);
    image.save(dossier + u'/' + nom);
}

inline bool procheKit(QColor vu, QColor attendu)
{
    return std::abs(vu.red() - attendu.red()) <= 2 && std::abs(vu.green() - attendu.green()) <= 2 &&
           std::abs(vu.blue() - attendu.blue()) <= 2;
}

} // namespace kit
