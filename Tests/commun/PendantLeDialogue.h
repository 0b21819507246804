#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Agit une fois sur le dialogue modal qu'un appel va ouvrir. Son exec ne rend la main qu'à sa fermeture : on le
// guette donc depuis la boucle qu'il fait tourner. À construire avant l'appel et à garder jusqu'à son retour ;
// `vu()` dit si le dialogue a paru.
class PendantLeDialogue
{
public:
    explicit PendantLeDialogue(std::function<void(QDialog &)> action)
    {
        guet_.setInterval(10);
        QObject::connect(&guet_, &QTimer::timeout, [this, action = std::move(action)] {
            auto *dialogue = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialogue)
                return;
            guet_.stop();
            vu_ = true;
            action(*dialogue);
        });
        guet_.start();
    }

    bool vu() const { return vu_; }

private:
    QTimer guet_;
    bool vu_ = false;
};
