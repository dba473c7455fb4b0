#include "common/vexo_strings.h"

const char* vexo_entity_type_name(int type) {
  switch (type) {
    case 1:
      return "mon";
    case 2:
      return "mds";
    case 4:
      return "osd";
    case 8:
      return "client";
    case 16:
      return "mgr";
    case 32:
      return "auth";
    default:
      return "unknown";
  }
}

const char* vexo_con_mode_name(int con_mode) {
  switch (con_mode) {
    case 0:
      return "unknown";
    case 1:
      return "crc";
    case 2:
      return "secure";
    default:
      return "???";
  }
}

const char* vexo_osd_op_name(int op) {
  switch (op) {
    // Data reads.
    case 0x1201:
      return "read";
    case 0x1202:
      return "stat";
    case 0x1203:
      return "mapext";
    case 0x1204:
      return "masktrunc";
    case 0x1205:
      return "sparse-read";
    case 0x1206:
      return "notify";
    case 0x1207:
      return "notify-ack";
    case 0x1208:
      return "assert-version";
    case 0x1209:
      return "list-watchers";
    case 0x120a:
      return "list-snaps";
    case 0x120b:
      return "sync_read";
    case 0x120c:
      return "tmapget";
    case 0x1211:
      return "omap-get-keys";
    case 0x1212:
      return "omap-get-vals";
    case 0x1213:
      return "omap-get-header";
    case 0x1214:
      return "omap-get-vals-by-keys";
    case 0x1219:
      return "omap-cmp";
    case 0x121d:
      return "isdirty";
    case 0x121e:
      return "copy-get";
    case 0x121f:
      return "checksum";
    case 0x1220:
      return "cmpext";
    case 0x1221:
      return "get-internal-versions";
    // Attribute reads.
    case 0x1301:
      return "getxattr";
    case 0x1302:
      return "getxattrs";
    case 0x1303:
      return "cmpxattr";
    // Class calls.
    case 0x1401:
      return "call";
    // Placement-group reads.
    case 0x1501:
      return "pgls";
    case 0x1502:
      return "pgls-filter";
    case 0x1503:
      return "pg-hitset-ls";
    case 0x1504:
      return "pg-hitset-get";
    case 0x1505:
      return "pgnls";
    case 0x1506:
      return "pgnls-filter";
    case 0x1507:
      return "scrubls";
    // Data writes.
    case 0x2201:
      return "write";
    case 0x2202:
      return "writefull";
    case 0x2203:
      return "truncate";
    case 0x2204:
      return "zero";
    case 0x2205:
      return "delete";
    case 0x2206:
      return "append";
    case 0x2207:
      return "startsync";
    case 0x2208:
      return "settrunc";
    case 0x2209:
      return "trimtrunc";
    case 0x220b:
      return "tmapput";
    case 0x220d:
      return "create";
    case 0x220e:
      return "rollback";
    case 0x220f:
      return "watch";
    case 0x2215:
      return "omap-set-vals";
    case 0x2216:
      return "omap-set-header";
    case 0x2217:
      return "omap-clear";
    case 0x2218:
      return "omap-rm-keys";
    case 0x221a:
      return "copy-from";
    case 0x221c:
      return "undirty";
    case 0x2223:
      return "set-alloc-hint";
    case 0x2224:
      return "cache-pin";
    case 0x2225:
      return "cache-unpin";
    case 0x2226:
      return "write-same";
    case 0x2227:
      return "set-redirect";
    case 0x2229:
      return "tier-promote";
    case 0x222a:
      return "unset-manifest";
    case 0x222c:
      return "omap-rm-key-range";
    case 0x222d:
      return "copy-from2";
    // Attribute writes.
    case 0x2301:
      return "setxattr";
    case 0x2302:
      return "setxattrs";
    case 0x2303:
      return "resetxattrs";
    case 0x2304:
      return "rmxattr";
    // Read-modify-write.
    case 0x320a:
      return "tmapup";
    case 0x3222:
      return "tmap2omap";
    // Between daemons.
    case 0x4001:
      return "pull";
    case 0x4002:
      return "push";
    case 0x4003:
      return "balance-reads";
    case 0x4004:
      return "unbalance-reads";
    case 0x4005:
      return "scrub";
    case 0x4006:
      return "scrub-reserve";
    case 0x4007:
      return "scrub-unreserve";
    case 0x4009:
      return "scrub-map";
    // Cache and tier.
    case 0x821f:
      return "cache-flush";
    case 0x8220:
      return "cache-evict";
    case 0x8221:
      return "cache-try-flush";
    case 0x8228:
      return "set-chunk";
    case 0x822b:
      return "tier-flush";
    case 0x822c:
      return "tier-evict";
    default:
      return "???";
  }
}

const char* vexo_osd_state_name(int s) {
  switch (s) {
    case 0x1:
      return "exists";
    case 0x2:
      return "up";
    case 0x4:
      return "autoout";
    case 0x8:
      return "new";
    case 0x10:
      return "full";
    case 0x20:
      return "nearfull";
    case 0x40:
      return "backfillfull";
    case 0x80:
      return "destroyed";
    case 0x100:
      return "noup";
    case 0x200:
      return "nodown";
    case 0x400:
      return "noin";
    case 0x800:
      return "noout";
    case 0x1000:
      return "stop";
    default:
      return "???";
  }
}

const char* vexo_osd_watch_op_name(int o) {
  switch (o) {
    case 0:
      return "unwatch";
    case 3:
      return "watch";
    case 5:
      return "reconnect";
    case 7:
      return "ping";
    default:
      return "???";
  }
}

const char* vexo_osd_alloc_hint_flag_name(int f) {
  switch (f) {
    case 0x1:
      return "sequential_write";
    case 0x2:
      return "random_write";
    case 0x4:
      return "sequential_read";
    case 0x8:
      return "random_read";
    case 0x10:
      return "append_only";
    case 0x20:
      return "immutable";
    case 0x40:
      return "shortlived";
    case 0x80:
      return "longlived";
    case 0x100:
      return "compressible";
    case 0x200:
      return "incompressible";
    case 0x400:
      return "log";
    default:
      return "???";
  }
}

const char* vexo_osd_op_flag_name(unsigned flag) {
  switch (flag) {
    case 0x1:
      return "excl";
    case 0x2:
      return "failok";
    case 0x4:
      return "fadvise_random";
    case 0x8:
      return "fadvise_sequential";
    case 0x10:
      return "fadvise_willneed";
    case 0x20:
      return "fadvise_dontneed";
    case 0x40:
      return "fadvise_nocache";
    case 0x80:
      return "with_reference";
    case 0x100:
      return "scrub";
    default:
      return "???";
  }
}

const char* vexo_mds_state_name(int s) {
  switch (s) {
    case -10:
      return "null";
    case -9:
      return "up:oneshot-replay";
    case -8:
      return "up:standby-replay";
    case -7:
      return "up:starting";
    case -6:
      return "up:creating";
    case -5:
      return "up:standby";
    case -4:
      return "up:boot";
    case -1:
      return "down:stopped";
    case 0:
      return "down:dne";
    case 8:
      return "up:replay";
    case 9:
      return "up:resolve";
    case 10:
      return "up:reconnect";
    case 11:
      return "up:rejoin";
    case 12:
      return "up:clientreplay";
    case 13:
      return "up:active";
    case 14:
      return "up:stopping";
    case 15:
      return "down:damaged";
    default:
      return "???";
  }
}

const char* vexo_session_op_name(int op) {
  switch (op) {
    case 0:
      return "request_open";
    case 1:
      return "open";
    case 2:
      return "request_close";
    case 3:
      return "close";
    case 4:
      return "request_renewcaps";
    case 5:
      return "renewcaps";
    case 6:
      return "stale";
    case 7:
      return "recall_state";
    case 8:
      return "flushmsg";
    case 9:
      return "flushmsg_ack";
    case 10:
      return "force_ro";
    case 11:
      return "reject";
    case 12:
      return "request_flushmdlog";
    default:
      return "???";
  }
}

const char* vexo_mds_op_name(int op) {
  switch (op) {
    case 0x0100:
      return "lookup";
    case 0x0101:
      return "getattr";
    case 0x0102:
      return "lookuphash";
    case 0x0103:
      return "lookupparent";
    case 0x0104:
      return "lookupino";
    case 0x0105:
      return "lookupname";
    case 0x0106:
      return "getvxattr";
    case 0x0107:
      return "dummy";
    case 0x0110:
      return "getfilelock";
    case 0x0302:
      return "open";
    case 0x0305:
      return "readdir";
    case 0x0400:
      return "lookupsnap";
    case 0x0402:
      return "lssnap";
    case 0x1105:
      return "setxattr";
    case 0x1106:
      return "rmxattr";
    case 0x1107:
      return "setlayou";  // sic: the historical printed name
    case 0x1108:
      return "setattr";
    case 0x1109:
      return "setfilelock";
    case 0x110a:
      return "setdirlayout";
    case 0x1201:
      return "mknod";
    case 0x1202:
      return "link";
    case 0x1203:
      return "unlink";
    case 0x1204:
      return "rename";
    case 0x1220:
      return "mkdir";
    case 0x1221:
      return "rmdir";
    case 0x1222:
      return "symlink";
    case 0x1301:
      return "create";
    case 0x1400:
      return "mksnap";
    case 0x1401:
      return "rmsnap";
    case 0x1403:
      return "renamesnap";
    case 0x1404:
      return "readdir_snapdiff";
    case 0x1405:
      return "blockdiff";
    case 0x1406:
      return "snap_md_op";
    case 0x1500:
      return "fragmentdir";
    case 0x1501:
      return "exportdir";
    case 0x1502:
      return "flush_path";
    case 0x1503:
      return "enqueue_scrub";
    case 0x1504:
      return "repair_fragstats";
    case 0x1505:
      return "repair_inodestats";
    case 0x1508:
      return "quiesce_path";
    case 0x1509:
      return "quiesce_inode";
    case 0x150a:
      return "lock_path";
    case 0x150b:
      return "uninline_data";
    default:
      return "???";
  }
}

const char* vexo_cap_op_name(int op) {
  switch (op) {
    case 0:
      return "grant";
    case 1:
      return "revoke";
    case 2:
      return "trunc";
    case 3:
      return "export";
    case 4:
      return "import";
    case 5:
      return "update";
    case 6:
      return "drop";
    case 7:
      return "flush";
    case 8:
      return "flush_ack";
    case 9:
      return "flushsnap";
    case 10:
      return "flushsnap_ack";
    case 11:
      return "release";
    case 12:
      return "renew";
    default:
      return "???";
  }
}

const char* vexo_lease_op_name(int o) {
  switch (o) {
    case 1:
      return "revoke";
    case 2:
      return "release";
    case 3:
      return "renew";
    case 4:
      return "revoke_ack";
    default:
      return "???";
  }
}

const char* vexo_snap_op_name(int o) {
  switch (o) {
    case 0:
      return "update";
    case 1:
      return "create";
    case 2:
      return "destroy";
    case 3:
      return "split";
    default:
      return "???";
  }
}

const char* vexo_watch_event_name(int e) {
  switch (e) {
    case 1:
      return "notify";
    case 2:
      return "notify_complete";
    case 3:
      return "disconnect";
    default:
      return "???";
  }
}

const char* vexo_pool_op_name(int op) {
  switch (op) {
    case 0x01:
      return "create";
    case 0x02:
      return "delete";
    case 0x03:
      return "auid change";
    case 0x11:
      return "create snap";
    case 0x12:
      return "delete snap";
    case 0x21:
      return "create unmanaged snap";
    case 0x22:
      return "delete unmanaged snap";
    default:
      return "???";
  }
}

const char* vexo_osd_backoff_op_name(int op) {
  switch (op) {
    case 1:
      return "block";
    case 2:
      return "ack-block";
    case 3:
      return "unblock";
    default:
      return "???";
  }
}
