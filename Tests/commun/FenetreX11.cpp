// Une autre application à fenêtre : elle montre une fenêtre ordinaire, ou un simple panneau d'outils avec
// « outil », écrit « pret » une fois la fenêtre affichée, et se termine normalement quand on la ferme.

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const bool outil = application.arguments().contains(QStringLiteral("outil"));
    QRasterWindow fenetre;
    fenetre.setTitle(QStringLiteral("Fenêtre d'essai"));
    if (outil)
        fenetre.setFlags(Qt::Tool);
    fenetre.resize(200, 120);
    fenetre.show();
    QTimer::singleShot(0, [] {
        std::fputs("pret\n", stdout);
        std::fflush(stdout);
    });
    return application.exec();
}
