'use strict'
// The processes a test starts end with it, also when it fails or is cut short.

const running = new Set()
process.on('exit', () => running.forEach((child) => child.kill('SIGKILL')))
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(128 + (signal === 'SIGINT' ? 2 : 15)))

// `child.exited`: resolves when it has ended.
function reaped(child) {
	running.add(child)
	child.exited = new Promise((resolve) => child.once('exit', resolve)).finally(() => running.delete(child))
	return child
}

module.exports = { reaped }
