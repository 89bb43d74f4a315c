#pragma once

#include "platform/errors.h"

// A connection or transfer that failed; the message holds the client's reason.
class FtpError : public TervaneError {
  public:
    // NoSuchFile: the server answered that the file to fetch is not there (reply 550).
    enum class Cause { Other, NoSuchFile };

    explicit FtpError(QString message, Cause cause = Cause::Other)
        : TervaneError(std::move(message)), m_cause(cause) {}
    Cause cause() const { return m_cause; }

  private:
    Cause m_cause;
};
