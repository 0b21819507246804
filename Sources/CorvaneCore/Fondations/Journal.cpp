/*
 * Supplies the program's logging categories and lets a Capture collect the messages sent through
 * Qt. Captures form a stack linked by `precedente_` and guarded by one mutex: the newest receives
 * the messages, and its destructor puts back what its constructor found. They must therefore be
 * destroyed in reverse order of creation. Nothing may log while holding that mutex, since
 * `recevoir` takes it too.
 */
#include "CorvaneCore/Fondations/Journal.h"

#include "Version.h"

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace corvane::Journal {

namespace {

// QLoggingCategory garde le pointeur de son nom : le nom vit donc à côté d'elle. Par défaut, seuls les
// avertissements et les erreurs s'écrivent ; QT_LOGGING_RULES montre le reste.
struct Categorie
{
    explicit Categorie(const char *court)
        : nom(QByteArray(version::identifiant) + '.' + court)
        , categorie(nom.constData(), QtWarningMsg)
    {}

    // Must stay declared before `categorie`: members are built in declaration order, and the
    // category takes this name's pointer.
    const QByteArray nom;
    const QLoggingCategory categorie;
};

std::mutex verrouCaptures;
Capture *captureCourante = nullptr;
// Le filtre des catégories d'avant la première capture : une capture reçoit tous les niveaux des nôtres.
std::atomic<QLoggingCategory::CategoryFilter> filtreAvantCaptures = nullptr;

// Qt runs this filter during installFilter, while the constructor holds `verrouCaptures`. Taking
// the mutex here would deadlock, so the earlier filter is read from an atomic.
void toutLaisserPasser(QLoggingCategory *categorie)
{
    if (const QLoggingCategory::CategoryFilter avant = filtreAvantCaptures.load())
        avant(categorie);
    const QByteArray prefixe = QByteArray(version::identifiant) + '.';
    // The dot in the prefix keeps out a category whose name merely begins with the same letters.
    if (!QByteArrayView(categorie->categoryName()).startsWith(prefixe))
        return;
    for (const QtMsgType niveau : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
        categorie->setEnabled(niveau, true);
}

} // namespace

QString sousSysteme()
{
    return QString::fromLatin1(version::identifiant);
}

const QLoggingCategory &general()
{
    // Built on the first call and kept afterwards, so the returned reference stays valid for
    // callers.
    static const Categorie c("general");
    return c.categorie;
}

const QLoggingCategory &barre()
{
    static const Categorie c("barre");
    return c.categorie;
}

const QLoggingCategory &agent()
{
    static const Categorie c("agent");
    return c.categorie;
}

const QLoggingCategory &fenetres()
{
    static const Categorie c("fenetres");
    return c.categorie;
}

const QLoggingCategory &majs()
{
    static const Categorie c("majs");
    return c.categorie;
}

Capture::Capture()
{
    const std::lock_guard garde(verrouCaptures);
    precedente_ = captureCourante;
    captureCourante = this;
    aiguillagePrecedent_ = qInstallMessageHandler(&Capture::recevoir);
    // Only the outermost capture installs the filter. A nested one would record
    // `toutLaisserPasser` as its own predecessor, and it would call itself endlessly.
    if (!precedente_)
        filtreAvantCaptures = QLoggingCategory::installFilter(&toutLaisserPasser);
}

Capture::~Capture()
{
    const std::lock_guard garde(verrouCaptures);
    captureCourante = precedente_;
    qInstallMessageHandler(aiguillagePrecedent_);
    if (!precedente_) {
        QLoggingCategory::installFilter(filtreAvantCaptures);
        filtreAvantCaptures = nullptr;
    }
}

void Capture::recevoir(QtMsgType niveau, const QMessageLogContext &contexte, const QString &message)
{
    const std::lock_guard garde(verrouCaptures);
    // A thread may already have entered this handler when the last capture goes away; its message
    // is dropped.
    if (!captureCourante)
        return;
    captureCourante->lignes_.append(
        Ligne{niveau, contexte.category ? QString::fromUtf8(contexte.category) : QString(), message});
}

QList<Ligne> Capture::lignes() const
{
    const std::lock_guard garde(verrouCaptures);
    return lignes_;
}

QList<Ligne> Capture::lignes(QStringView categorie) const
{
    // The caller gives the short name, such as "barre"; the prefix is added here and the match is
    // exact.
    const QString nom = sousSysteme() + u'.' + categorie.toString();
    QList<Ligne> resultat;
    const std::lock_guard garde(verrouCaptures);
    for (const Ligne &ligne : lignes_) {
        if (ligne.categorie == nom)
            resultat.append(ligne);
    }
    return resultat;
}

bool Capture::mentionne(QStringView texte) const
{
    const std::lock_guard garde(verrouCaptures);
    for (const Ligne &ligne : lignes_) {
        if (ligne.message.contains(texte))
            return true;
    }
    return false;
}

void Capture::vider()
{
    const std::lock_guard garde(verrouCaptures);
    lignes_.clear();
}

} // namespace corvane::Journal
