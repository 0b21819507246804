// Une autre application avec un vrai champ de texte : elle écrit « actif » quand sa fenêtre a le clavier, puis
// « champ <position du curseur> <texte> » à chaque changement du texte ou du curseur, « selection <texte
// choisi> » à chaque changement du choix, et se termine quand on la ferme.

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void ecrire(const QString &ligne)
{
    std::fputs(ligne.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Champ d'essai"));
    auto *champ = new QLineEdit(&fenetre);
    auto *disposition = new QVBoxLayout(&fenetre);
    disposition->addWidget(champ);
    fenetre.resize(420, 80);
    const auto signaler = [champ] {
        ecrire(QStringLiteral("champ %1 %2").arg(champ->cursorPosition()).arg(champ->text()));
    };
    QObject::connect(champ, &QLineEdit::textChanged, signaler);
    QObject::connect(champ, &QLineEdit::cursorPositionChanged, signaler);
    QObject::connect(champ, &QLineEdit::selectionChanged,
                     [champ] { ecrire(QStringLiteral("selection %1").arg(champ->selectedText())); });
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, [&fenetre, champ](QWindow *active) {
        if (active && active == fenetre.windowHandle() && champ->hasFocus())
            ecrire(QStringLiteral("actif"));
    });
    fenetre.show();
    champ->setFocus();
    return application.exec();
}
