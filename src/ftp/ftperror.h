#pragma once

#include "platform/errors.h"

// A connection or transfer that failed; the message holds the client's reason.
class FtpError : public TervaneError {
  public:
    using TervaneError::TervaneError;
};
