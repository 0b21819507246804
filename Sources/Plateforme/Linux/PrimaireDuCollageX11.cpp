#include "Plateforme/Linux/PrimaireDuCollageX11.h"

#include <QGuiApplication>
#include <QPointer>

#include <utility>

namespace plateforme {

namespace {

// Relaie chaque demande au presse-papiers tel qu'il est ; rien une fois son lecteur parti.
class RelaisPressePapiers final : public FournisseurDonnees
{
public:
    explicit RelaisPressePapiers(PressePapiersX11 *presse)
        : presse_(presse)
    {}

    QByteArray fournir(const QString &type) override
    {
        return presse_ ? presse_->donnees(0, type).value_or(QByteArray()) : QByteArray();
    }

private:
    QPointer<PressePapiersX11> presse_;
};

} // namespace

PrimaireDuCollageX11::PrimaireDuCollageX11(QObject *parent)
    : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            rendre();
    });
}

void PrimaireDuCollageX11::garderPuis(std::function<void()> puis)
{
    if (garde_ && primaire_.compteChangements() == garde_->compte) {
        puis();
        return;
    }
    primaire_.contenuPuis([soi = QPointer(this), puis = std::move(puis)](QList<ElementPresse> elements) {
        if (soi) {
            // Compté à la fin de la lecture : l'annonce de la propriétaire lue a pu n'arriver que pendant.
            Garde lu{{}, soi->primaire_.compteChangements()};
            for (ElementPresse &element : elements) {
                if (!element.isEmpty())
                    lu.contenu.append(ElementAPoser{{}, nullptr, std::move(element)});
            }
            soi->lu_ = std::move(lu);
        }
        puis();
    });
}

void PrimaireDuCollageX11::offrir()
{
    // Prise par un autre depuis l'offre précédente : c'est son contenu qu'il faudra rendre.
    if (garde_ && primaire_.compteChangements() != garde_->compte)
        garde_.reset();
    // Lu d'avance et toujours en place : c'est lui.
    if (!garde_ && lu_ && primaire_.compteChangements() == lu_->compte)
        garde_ = lu_;
    lu_.reset();
    if (!garde_) {
        Garde garde;
        ElementAPoser element;
        for (const QString &type : primaire_.typesDesElements().value(0)) {
            if (std::optional<QByteArray> octets = primaire_.donnees(0, type))
                element.donnees.append(DonneeTypee{type, *octets});
        }
        if (!element.donnees.isEmpty())
            garde.contenu.append(element);
        garde_ = garde;
    }
    ElementAPoser relais;
    relais.typesPromis = presse_.typesDesElements().value(0);
    relais.fournisseur = std::make_shared<RelaisPressePapiers>(&presse_);
    primaire_.poser({relais});
    garde_->compte = primaire_.compteChangements();
}

void PrimaireDuCollageX11::rendre()
{
    if (!garde_)
        return;
    const Garde garde = *std::exchange(garde_, std::nullopt);
    if (primaire_.compteChangements() == garde.compte)
        primaire_.poser(garde.contenu);
}

} // namespace plateforme
