/* The demo's main job: record file access, commitment control, a host
   program and host commands, against the host of the RST file's customer
   file alias CUST. Each returns the number of steps that failed. */
#ifndef DEMO_RECORDS_H
#define DEMO_RECORDS_H

int demoMainJob(const char* rstFile);
/* Lists the customer file only. */
int demoCheck(const char* rstFile);

#endif
