#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class FtpClient;

// What the Remote Banlist Editor does with the ban list on the FTP server: fetch it when
// the window opens, and on Save upload the edited text (pointing the server's ban URL at
// it) or make it the local ban file. Save writes only a list fetched since the window
// opened, or a new file where the server has none, so an older text never replaces a list.
class RemoteBanList {
    Q_DECLARE_TR_FUNCTIONS(RemoteBanList)

  public:
    // Runs one FTP step and returns when it has ended, rethrowing its failure. The window
    // runs the steps off its thread; by default they run in the caller's.
    using StepRunner = std::function<void(const QString& label, const std::function<void()>& step)>;
    using BansUrlSink = std::function<void(const QString&)>; // sets the server's ban URL
    enum class Target { Upload, ReplaceLocal };

    inline static const QString kRemoteFile = QStringLiteral("remotebans.txt");
    inline static const QString kLocalBanFile = QStringLiteral("zd_bans.txt");
    // The largest list shown: some 150,000 bans, far beyond any real list. A text box
    // holding 100 MB froze the window for half a minute at six times that in memory.
    static constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

    RemoteBanList(FtpClient& client, BansUrlSink setBansUrl, StepRunner runStep = {});

    // Unless the client is connected already (then it returns false and does nothing):
    // connects, fetches the list at `path` into "remotebans.txt" and passes its text to
    // `show`, lines joined by "\n". A failure throws and is kept as the reason a later
    // Save gives for refusing.
    bool open(const QString& path, const std::function<void(const QString& text)>& show);
    // Writes `text` (lines joined by "\n") with CR LF line breaks to the target, then
    // deletes "remotebans.txt". Throws at the failing step; the steps before it stay.
    void save(const QString& text, Target target, const QString& path);
    // Ends the connection, if any; the next opening fetches the list again.
    void close();

  private:
    // What this opening fetched, which decides what Save may do with the text.
    enum class List { None, Downloaded, NewFile };
    void forget();
    void step(const QString& label, const std::function<void()>& action);
    QString readList(const QString& path) const;
    static void removeRemoteFile();

    FtpClient& m_client;
    BansUrlSink m_setBansUrl;
    StepRunner m_runStep;
    List m_list = List::None;
    QString m_whyNoList; // the failure that left the editor without the server's list
};
