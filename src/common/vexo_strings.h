// Printable names of the small code spaces of the cluster protocols.
//
// Every function maps a number to a static NUL-terminated text that the
// caller must not free, and never fails: a number outside the table gives
// "???" ("unknown" for entity types). They allocate nothing and are safe on
// any thread.
#pragma once

#include <cstdint>

// 1 "mon", 2 "mds", 4 "osd", 8 "client", 16 "mgr", 32 "auth".
const char* vexo_entity_type_name(int type);
// 0 "unknown", 1 "crc", 2 "secure".
const char* vexo_con_mode_name(int con_mode);
// A 16-bit object operation code: upper byte the group, lower byte the number.
const char* vexo_osd_op_name(int op);
// One OSD state bit at a time.
const char* vexo_osd_state_name(int s);
const char* vexo_osd_watch_op_name(int o);
// One allocation hint bit at a time.
const char* vexo_osd_alloc_hint_flag_name(int f);
// One flag bit of an operation inside a request at a time.
const char* vexo_osd_op_flag_name(unsigned flag);
const char* vexo_mds_state_name(int s);
const char* vexo_session_op_name(int op);
const char* vexo_mds_op_name(int op);
const char* vexo_cap_op_name(int op);
const char* vexo_lease_op_name(int o);
const char* vexo_snap_op_name(int o);
const char* vexo_watch_event_name(int e);
const char* vexo_pool_op_name(int op);
const char* vexo_osd_backoff_op_name(int op);
