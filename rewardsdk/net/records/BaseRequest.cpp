/*
 * Gives each newly constructed request a random number as decimal text.
 */
#include "rewardsdk/net/records/BaseRequest.h"

#include "rewardsdk/net/SecureRandom.h"

BaseRequest::BaseRequest() : random(std::to_string(SecureRandom::Below(999999))) {}
