#include "Plateforme/Linux/PressePapiersX11.h"

#include "Plateforme/Linux/LecteurSelectionX11.h"
#include "Plateforme/Linux/SelectionX11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

constexpr QStringView formatTexte = u"text/plain";
constexpr QStringView marqueSecret = u"org.nspasteboard.ConcealedType";
// Les gestionnaires d'historique de KDE et d'autres laissent de côté ce qui porte « secret ».
constexpr QStringView indiceKde = u"x-kde-passwordManagerHint";

// Les cibles du protocole des sélections et l'image que Qt déduit des autres : pas des données.
bool estFormatDeService(const QString &format)
{
    static const QStringList service{u"TARGETS"_s,
                                     u"MULTIPLE"_s,
                                     u"TIMESTAMP"_s,
                                     u"SAVE_TARGETS"_s,
                                     u"DELETE"_s,
                                     u"INCR"_s,
                                     u"application/x-qt-image"_s};
    return format.isEmpty() || service.contains(format);
}

QString versFormat(const QString &type)
{
    return type == PressePapiersSysteme::typeTexte ? formatTexte.toString() : type;
}

QString depuisFormat(const QString &format)
{
    return format == formatTexte ? PressePapiersSysteme::typeTexte.toString() : format;
}

// Le format que Qt donne à une cible d'une autre application ; vide pour ce qui ne se lit pas en octets.
QString formatDeCible(const QByteArray &cible)
{
    if (cible == "UTF8_STRING" || cible == "STRING" || cible == "TEXT")
        return formatTexte.toString();
    if (cible == "PIXMAP" || cible == "BITMAP")
        return {};
    if (cible == "text/x-moz-url")
        return u"text/uri-list"_s;
    return QString::fromLatin1(cible);
}

// Les cibles qui portent ce format, la préférée d'abord.
QList<QByteArray> ciblesDuFormat(const QString &format)
{
    if (format == formatTexte)
        return {"UTF8_STRING", "STRING", "TEXT", "text/plain"};
    if (format == u"text/uri-list")
        return {"text/uri-list", "text/x-moz-url"};
    return {format.toLatin1()};
}

// Des octets d'une cible rendus tels que Qt les lit : du texte en UTF-8.
QByteArray versOctetsDuFormat(const QString &format, const QByteArray &cible, const QByteArray &octets)
{
    if (format == formatTexte) {
        const QByteArray texte = octets.endsWith('\0') ? octets.chopped(1) : octets;
        return cible == "STRING" || cible == "TEXT" ? QString::fromLatin1(texte).toUtf8() : texte;
    }
    const bool bom = octets.size() >= 2 && ((uchar(octets[0]) == 0xff && uchar(octets[1]) == 0xfe) ||
                                            (uchar(octets[0]) == 0xfe && uchar(octets[1]) == 0xff));
    if (format == u"text/html" && bom) {
        // Certains navigateurs l'envoient en UTF-16, marque d'ordre en tête.
        const QString html = QStringDecoder(QStringDecoder::Utf16).decode(octets);
        return html.toUtf8();
    }
    if (cible == "text/x-moz-url") {
        // De l'UTF-16, une ligne d'adresse puis une ligne de titre.
        const QString texte = QStringDecoder(QStringDecoder::Utf16).decode(octets);
        QByteArray liste;
        const QStringList lignes = texte.split(u'\n');
        for (qsizetype i = 0; i < lignes.size(); i += 2) {
            const QUrl adresse(lignes.at(i).trimmed());
            if (adresse.isValid())
                liste += adresse.toEncoded() + "\r\n";
        }
        return liste;
    }
    return octets;
}

// Ce que nous posons : des octets fixes, tels quels, et des types promis demandés au fournisseur à
// chaque lecture. Rien ne passe par le stockage de QMimeData, qui réécrit certains formats.
class DonneesPosees final : public QMimeData
{
public:
    bool contient(const QString &format) const { return formats_.contains(format); }

    void promettre(const QString &format, const QString &type, std::shared_ptr<FournisseurDonnees> fournisseur)
    {
        formats_.append(format);
        entrees_.append(Entree{type, std::move(fournisseur), {}});
    }

    void fixer(const QString &format, const QByteArray &octets)
    {
        formats_.append(format);
        entrees_.append(Entree{{}, nullptr, octets});
    }

    QStringList formats() const override { return formats_; }
    bool hasFormat(const QString &format) const override { return formats_.contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        const qsizetype i = formats_.indexOf(format);
        if (i < 0)
            return {};
        const Entree &entree = entrees_.at(i);
        if (!entree.fournisseur)
            return entree.octets;
        // Le fournisseur peut poser un autre contenu pendant l'appel, et nous détruire avec.
        const std::shared_ptr<FournisseurDonnees> fournisseur = entree.fournisseur;
        const QString type = entree.type;
        return fournisseur->fournir(type);
    }

private:
    // Un type promis (son fournisseur et son nom pour lui) ou des octets fixes.
    struct Entree
    {
        QString type;
        std::shared_ptr<FournisseurDonnees> fournisseur;
        QByteArray octets;
    };
    QStringList formats_;
    QList<Entree> entrees_;
};

// Tout ce que tient la propriétaire `autre`, lu par `lecteur` dans sa lecture en cours, en un élément.
ElementPresse lireAutre(LecteurSelectionX11 &lecteur, quint32 autre)
{
    ElementPresse element;
    const std::optional<QList<QByteArray>> cibles = lecteur.cibles(autre);
    if (!cibles)
        return element;
    QStringList formats;
    for (const QByteArray &cible : *cibles) {
        const QString format = formatDeCible(cible);
        if (!format.isEmpty() && !estFormatDeService(format) && !formats.contains(format))
            formats.append(format);
    }
    for (const QString &format : std::as_const(formats)) {
        for (const QByteArray &cible : ciblesDuFormat(format)) {
            if (!cibles->contains(cible))
                continue;
            if (const std::optional<LecteurSelectionX11::Donnees> lues = lecteur.lire(cible))
                element.append(DonneeTypee{depuisFormat(format), versOctetsDuFormat(format, cible, lues->octets)});
            break;
        }
    }
    return element;
}

} // namespace

PressePapiersX11::PressePapiersX11(QClipboard::Mode mode, QObject *parent)
    : QObject(parent)
    , presse_(QGuiApplication::clipboard())
    , mode_(mode)
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        connexion_ = x11->connection();
    const char *nom = mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
    atomPresse_ = SelectionX11::atome(connexion_, nom);
    lecteur_ = std::make_unique<LecteurSelectionX11>(atomPresse_, nom);
    lecteurDuFil_ = std::make_unique<LecteurSelectionX11>(atomPresse_, nom);
    connect(presse_, &QClipboard::changed, this, [this](QClipboard::Mode change) {
        if (change == mode_)
            surChangement();
    });
    dernierVu_ = proprietaire();
}

quint32 PressePapiersX11::proprietaire() const
{
    return SelectionX11::proprietaire(connexion_, atomPresse_);
}

void PressePapiersX11::surChangement()
{
    // Qt annonce aussitôt notre propre écriture : elle est déjà comptée.
    if (ecriture_)
        return;
    ++compte_;
}

qint64 PressePapiersX11::compteChangements() const
{
    // L'annonce d'une autre application n'arrive qu'au prochain tour de la boucle ; le serveur sait déjà qu'une
    // autre fenêtre tient la sélection. Compté deux fois, un changement ne fait qu'avancer le compte.
    const quint32 maintenant = proprietaire();
    if (maintenant != dernierVu_) {
        ++compte_;
        dernierVu_ = maintenant;
    }
    return compte_;
}

void PressePapiersX11::tenuPuis(qint64 compte, std::function<void(bool)> puis)
{
    QTimer::singleShot(delaiTenue, this,
                       [this, compte, puis = std::move(puis)] { puis(compteChangements() == compte); });
}

PressePapiersX11::~PressePapiersX11()
{
    // Le fil finit dans sa borne ; sa réponse, postée à l'objet, part avec lui.
    if (fil_.joinable())
        fil_.join();
}

void PressePapiersX11::contenuPuis(std::function<void(QList<ElementPresse>)> puis)
{
    const quint32 autre = proprietaire();
    if (attentes_.isEmpty() && (donneesANous() || !autre)) {
        puis(contenu());
        return;
    }
    attentes_.append(std::move(puis));
    // Une lecture en cours sert aussi cette demande.
    if (attentes_.size() > 1)
        return;
    if (fil_.joinable())
        fil_.join();
    // Sans seuil fixe, malloc relève le sien après chaque gros bloc rendu, et les blocs d'une lecture suivante restent
    // pris au processus une fois jetés : ils passent ainsi toujours par leurs propres pages, rendues à la libération.
    static const bool seuilFixe = ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024) != 0;
    Q_UNUSED(seuilFixe);
    fil_ = std::thread([this, autre, lecteur = lecteurDuFil_.get()] {
        lecteur->commencerLecture(borneLecture);
        ElementPresse element = lireAutre(*lecteur, autre);
        QMetaObject::invokeMethod(
            this,
            [this, element = std::move(element)] {
                if (fil_.joinable())
                    fil_.join();
                const auto attentes = std::exchange(attentes_, {});
                for (const auto &attente : attentes)
                    attente({element});
            },
            Qt::QueuedConnection);
    });
}

const QMimeData *PressePapiersX11::donneesANous() const
{
    const bool anous = mode_ == QClipboard::Selection ? presse_->ownsSelection() : presse_->ownsClipboard();
    return anous ? presse_->mimeData(mode_) : nullptr;
}

QStringList PressePapiersX11::formats() const
{
    if (const QMimeData *donnees = donneesANous())
        return donnees->formats();
    // Qt lirait celle d'une autre application jusqu'à cinq secondes, le fil arrêté.
    const quint32 autre = proprietaire();
    const std::optional<QList<QByteArray>> cibles = autre ? lecteur_->cibles(autre) : std::nullopt;
    QStringList formats;
    for (const QByteArray &cible : cibles.value_or(QList<QByteArray>())) {
        const QString format = formatDeCible(cible);
        if (!format.isEmpty() && !formats.contains(format))
            formats.append(format);
    }
    return formats;
}

QList<QStringList> PressePapiersX11::typesDesElements() const
{
    QStringList types;
    for (const QString &format : formats()) {
        if (!estFormatDeService(format) && !types.contains(depuisFormat(format)))
            types.append(depuisFormat(format));
    }
    if (types.isEmpty())
        return {};
    return {types};
}

std::optional<QByteArray> PressePapiersX11::donnees(qsizetype element, const QString &type) const
{
    const QString format = versFormat(type);
    if (element != 0 || estFormatDeService(format))
        return std::nullopt;
    if (const QMimeData *donnees = donneesANous()) {
        if (!donnees->hasFormat(format))
            return std::nullopt;
        return donnees->data(format);
    }
    const quint32 autre = proprietaire();
    const std::optional<QList<QByteArray>> cibles = autre ? lecteur_->cibles(autre) : std::nullopt;
    if (!cibles)
        return std::nullopt;
    for (const QByteArray &cible : ciblesDuFormat(format)) {
        if (!cibles->contains(cible))
            continue;
        if (const std::optional<LecteurSelectionX11::Donnees> lues = lecteur_->lire(cible))
            return versOctetsDuFormat(format, cible, lues->octets);
        return std::nullopt;
    }
    return std::nullopt;
}

void PressePapiersX11::poser(const QList<ElementAPoser> &elements)
{
    auto nouvelles = std::make_unique<DonneesPosees>();
    for (const ElementAPoser &element : elements) {
        for (const QString &type : element.typesPromis) {
            if (element.fournisseur && !nouvelles->contient(versFormat(type)))
                nouvelles->promettre(versFormat(type), type, element.fournisseur);
        }
        for (const DonneeTypee &donnee : element.donnees) {
            if (!nouvelles->contient(versFormat(donnee.type)))
                nouvelles->fixer(versFormat(donnee.type), donnee.octets);
        }
    }
    if (nouvelles->contient(marqueSecret.toString()) && !nouvelles->contient(indiceKde.toString()))
        nouvelles->fixer(indiceKde.toString(), QByteArrayLiteral("secret"));

    ecriture_ = true;
    if (nouvelles->formats().isEmpty())
        presse_->clear(mode_);
    else
        presse_->setMimeData(nouvelles.release(), mode_);
    ecriture_ = false;
    ++compte_;
    dernierVu_ = proprietaire();
}

} // namespace plateforme
