#include "Corvane/Socle/TitresFenetres.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace corvane::TitresFenetres {

namespace {

class TitreParDefaut final : public QObject
{
public:
    TitreParDefaut(QCoreApplication &application, QString titre)
        : QObject(&application)
        , titre_(std::move(titre))
    {}

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // Le titre se pose avant que la fenêtre ne paraisse : Qt envoie l'affichage avant de la montrer.
        if (evenement->type() == QEvent::Show && objet->isWidgetType()) {
            auto *vue = static_cast<QWidget *>(objet);
            // Les menus, les listes et les bulles ne passent pas par le gestionnaire, qui ne les titre jamais ;
            // l'icône de notification vit dans la zone du bureau : le nom du programme n'y irait qu'en double de
            // la barre, qui le porte.
            const Qt::WindowType genre = vue->windowType();
            const bool sansCadre = genre == Qt::Popup || genre == Qt::ToolTip || vue->inherits("QSystemTrayIconSys");
            if (vue->isWindow() && !sansCadre && vue->windowTitle().isEmpty())
                vue->setWindowTitle(titre_);
        }
        return false;
    }

private:
    QString titre_;
};

} // namespace

QObject *installer(QCoreApplication &application, const QString &titre)
{
    auto *filtre = new TitreParDefaut(application, titre);
    application.installEventFilter(filtre);
    return filtre;
}

} // namespace corvane::TitresFenetres
