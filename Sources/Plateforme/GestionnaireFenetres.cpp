#include "Plateforme/GestionnaireFenetres.h"

#include <QGuiApplication>

#include <algorithm>

namespace plateforme {

QRegion GestionnaireFenetres::formeArrondie(const QRect &cadre, int rayon)
{
    rayon = std::min({rayon, cadre.width() / 2, cadre.height() / 2});
    if (rayon <= 0)
        return QRegion(cadre);
    QRegion forme(cadre.adjusted(0, rayon, 0, -rayon));
    // Une ligne des coins garde les pixels dont le carré entier tient dans le cercle du coin : son coin le plus
    // éloigné du centre y est.
    for (int i = 0; i < rayon; ++i) {
        const double dy = rayon - i;
        int retrait = rayon;
        for (int x = 0; x < rayon; ++x) {
            const double dx = rayon - x;
            if (dx * dx + dy * dy <= double(rayon) * rayon) {
                retrait = x;
                break;
            }
        }
        const int largeur = cadre.width() - 2 * retrait;
        if (largeur <= 0)
            continue;
        forme += QRect(cadre.left() + retrait, cadre.top() + i, largeur, 1);
        forme += QRect(cadre.left() + retrait, cadre.bottom() - i, largeur, 1);
    }
    return forme;
}

bool GestionnaireFenetres::surUnEcran()
{
    const QString nom = QGuiApplication::platformName();
    return nom != QLatin1String("offscreen") && nom != QLatin1String("minimal");
}

Qt::WindowFlags GestionnaireFenetres::genrePassager()
{
    return surUnEcran() ? Qt::Tool : Qt::Window;
}

} // namespace plateforme
