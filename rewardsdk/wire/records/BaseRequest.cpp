/*
 * Gives each default-constructed request a newly drawn `random`; a copied request keeps the number
 * of its source.
 */
#include "rewardsdk/wire/records/BaseRequest.h"

#include "rewardsdk/wire/SecureRandom.h"

BaseRequest::BaseRequest() : random(std::to_string(SecureRandom::Below(999999))) {}
