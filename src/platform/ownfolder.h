#pragma once

#include <QCoreApplication>
#include <QString>

#include <utility>

// A folder of this user's, held open by a descriptor: what was checked is what the calls
// relative to it (openat, mkdirat) reach, whatever is put in its place by name afterwards.
class OwnFolder {
    Q_DECLARE_TR_FUNCTIONS(OwnFolder)

  public:
    // The absolute `path`, its missing folders made (mode 0700) one at a time in the folder
    // above. Links on the way are followed, as the path is the user's own choice; every folder
    // reached must belong to this user or to root and, unless sticky, take no new names from
    // anyone else, since whoever may rename in a folder may swap what lies below it. Throws
    // IoError naming the first folder at fault.
    static OwnFolder open(const QString& path);

    // The folder `name` in this one, made (mode 0700) when missing. Refused (IoError naming
    // it) when it is a link, no folder, another user's, or of a mode other than 0700: nothing
    // is made or changed through a link.
    OwnFolder sub(const QString& name) const;

    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

    int fd() const { return m_fd; }
    const QString& path() const { return m_path; }

  private:
    OwnFolder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
};
