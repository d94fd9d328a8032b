/*
 * Reports latency through the plug-in base only once the host has been identified.
 */
#include "core/IExtPDCHandler.h"

#include "core/HostIdentification.h"
#include "platform/framework/IPlugVST3.h"

void IExtPDCHandler::ReportLatency(IPlugVST3& plug, int32_t latency)
{
  if (plug.GetHostId() != kHostNotIdentified) plug.SetLatency(latency);
}
