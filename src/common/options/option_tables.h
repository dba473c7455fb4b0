// The option tables of the process, as runs of plain entries. The global
// list is the concatenation of its runs in the order given here; every other
// table is one service's list.
#pragma once

#include "common/options/option_table.h"

namespace vexo::options {

// The runs of the global list, in list order (853 entries in all).
table_t global_process_options();        // host .. perf
table_t global_messenger_options();      // ms_type ..
table_t global_monitor_options();        // mon_initial_members ..
table_t global_auth_client_options();    // auth_cluster_required ..
table_t global_pool_tiering_options();   // osd_calc_pg_upmaps_aggressively ..
table_t global_osd_core_options();       // osd_objecter_finishers ..
table_t global_kv_scheduler_options();   // rocksdb_log_to_vexo_log ..
table_t global_memstore_bdev_options();  // memstore_device_bytes ..
table_t global_radoderaz_device_options();   // radoderaz_derazfs ..
table_t global_radoderaz_backend_options();  // radoderaz_kvbackend ..
table_t global_razeduvir_options();      // razeduvir_rocksdb_options ..
table_t global_client_debug_options();   // fio_dir .. service_unique_id

// Service lists.
table_t tulvane_options();
table_t mgr_options();
table_t mon_options();
table_t osd_options();
table_t qxg_options();
table_t vkq_options();
table_t vkq_mirror_options();
table_t immutable_object_cache_options();
table_t mds_options();
table_t mds_client_options();
table_t vexofs_mirror_options();
table_t vexo_exporter_options();

}  // namespace vexo::options
