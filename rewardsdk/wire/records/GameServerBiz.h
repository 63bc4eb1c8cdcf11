/*
 * Gathers version, channel, country and environment flags into the record that GameServerRequest
 * embeds as `bizAction`. These are plain values, not optionals, so an unset string is visited as
 * empty and an unset flag as false, with no way to tell "unknown" apart.
 */
#pragma once
// Device and app facts sent with every game request.
#include <string>

struct GameServerBiz {
  std::string productversionname;
  std::string productversioncode;
  std::string channel;
  std::string country_code_client;
  std::string white_list;
  bool is_root = false;
  bool is_agency = false;
  bool is_debug = false;
  bool is_vpn = false;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("productversionname", self.productversionname);
    v.Field("productversioncode", self.productversioncode);
    v.Field("channel", self.channel);
    v.Field("country_code_client", self.country_code_client);
    v.Field("white_list", self.white_list);
    v.Field("is_root", self.is_root);
    v.Field("is_agency", self.is_agency);
    v.Field("is_debug", self.is_debug);
    v.Field("is_vpn", self.is_vpn);
  }
};
